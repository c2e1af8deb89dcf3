#pragma once
// The publication-data tab tsData ("Julkaisutiedot"): the selected node's name, display text, type,
// link, publication period, templates, flags and last maintainer. The window fills it from the
// record (Fill, while Loading), the user edits it, and UpdateExecute stores it with StoreNode into
// the node it was filled from.

#include "site/SiteContext.h"

#include <QWidget>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolBar;
class QToolButton;

namespace orvex {

class ContentTab;
struct NodeForm;

class PublicationTab : public QWidget, public NodeTab
{
  Q_OBJECT

public:
  explicit PublicationTab(SiteContext& site, QWidget* parent = nullptr);

  // The content tab whose version tabs the fill rebuilds (may be null).
  void SetContentTab(ContentTab* content) { content_ = content; }

  // NodeTab: the page itself; Shown registers UpdateExecute / CancelPubExecute as the pending
  // actions; Fill puts a record into the controls (called while Loading is set).
  QWidget* Page() override { return this; }
  void Shown() override;
  void Reload() override {}
  void Fill(TNode& node) override;
  void Clear() override;

  // Record to controls, as Fill, for a record the caller does not own.
  void FillFrom(const TNode& node);
  // Controls to record; false (and the message "Tiedoissa virheitä.\r\n" + reason) when a value
  // does not convert.
  bool ReadNodeForm(TNode& node);

  // "Päivitä julkaisutiedot": stores the form into the record it was filled from and reads it
  // back from the server. A refusal is shown with its text, the record keeps its stored values
  // and the edits stay in the controls (false).
  bool UpdateExecute();
  // "Peruuta muutokset": a new node leaves the tree, an existing one is read again (false when
  // that fails: the edits then stay).
  bool CancelPubExecute();

  // NodeTab: the save and cancel buttons are enabled exactly while the data are modified.
  void ModifiedChanged(bool on) override;

signals:
  // The refresh button ("Uudista tiedot") was pressed; the window runs its refresh action.
  void RefreshRequested();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void BuildControls();
  void ConnectControls();
  void ApplyTypeRule(int nodeType);
  NodeForm ReadForm() const;
  int SelectedType() const;
  void Changed();
  void ShowMessage(const std::string& utf8Message);
  // Field checks on leaving a field; false when the focus went back to it.
  bool NameOrLabelLeft();
  bool OrderLeft();
  bool DateLeft(QLineEdit* field, bool mayBeEmpty);
  bool UrlLeft();
  bool TypesLeft();
  void Refuse(QWidget* field, const std::string& utf8Message);
  QString FromBytes(const std::string& bytes) const;
  std::string ToBytes(const QString& text) const;

  SiteContext& site_;
  ContentTab* content_ = nullptr;
  // The node the form was filled from.
  bool bound_ = false;
  int boundId_ = 0;
  bool boundNew_ = false;
  bool checking_ = false;

  QToolBar* toolBar4_ = nullptr;
  QAction* update_ = nullptr;
  QAction* cancelPub_ = nullptr;
  QAction* refresh_ = nullptr;
  QLabel* stNode_ = nullptr;
  QLineEdit* edName_ = nullptr;
  QLineEdit* edLabel_ = nullptr;
  QCheckBox* cbReplace_ = nullptr;
  QLineEdit* edOrder_ = nullptr;
  QCheckBox* cbRestricted_ = nullptr;
  QCheckBox* cbUseSSL_ = nullptr;
  QComboBox* cbTypes_ = nullptr;
  QLabel* lblUrl_ = nullptr;
  QLineEdit* edUrl_ = nullptr;
  QLabel* lblTarget_ = nullptr;
  QComboBox* cbTarget_ = nullptr;
  QCheckBox* cbPublish_ = nullptr;
  QLineEdit* edPublishDate_ = nullptr;
  QLineEdit* edUnPublishDate_ = nullptr;
  QCheckBox* cbHasContent_ = nullptr;
  QLineEdit* edTemplate_ = nullptr;
  QLineEdit* edMenuTemplate_ = nullptr;
  QLineEdit* edChangedBy_ = nullptr;
  QToolButton* speedButton1_ = nullptr;
  QLineEdit* edChangedOn_ = nullptr;
  QToolButton* speedButton2_ = nullptr;
};

} // namespace orvex
