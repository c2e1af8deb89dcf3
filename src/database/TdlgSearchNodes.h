#pragma once
// The node search "Hae kohtia": finds nodes by number or by conditions on the name or display
// text, the content, the publication period and the flags, through the dataset ndsSearchNodes
// (an SQL query sent with TableQuerySql), and puts the nodes of the open tree among the hits into
// the bookmark list. Reused between openings, so its fields keep their values. "Sulje" closes
// with OK only when something was found since the dialog was shown.

#include "platform/Codec.h"

#include <QDialog>
#include <functional>
#include <string>

class QCheckBox;
class QLineEdit;

namespace orvex {

class Prompts;
class TNDBDataSet;
class TSiteManager;

class TdlgSearchNodes : public QDialog
{
  Q_OBJECT

public:
  TdlgSearchNodes(TSiteManager& engine, Prompts& prompts, QWidget* parent = nullptr);

  // The main window's bookmark calls: add the node with this number (false when the open tree
  // has no such node) and empty the list.
  std::function<bool(int id)> AddBookmark;
  std::function<void()> ClearBookmarks;
  // The charset of the current language, for the texts searched for.
  void SetCharset(Charset charset);

  // "Hae" by number and "Hae" by conditions.
  void Button1Click();
  void Button2Click();
  // "Sulje": OK when something was found since the dialog was shown, else a cancel.
  void OKBtnClick();

  bool Found() const { return found_; }
  TNDBDataSet& SearchSet() const { return *ndsSearchNodes_; }

protected:
  void showEvent(QShowEvent* event) override;

private:
  // Opens the query and bookmarks the no_id of every row; the dataset is closed afterwards.
  void RunSearch(const std::string& sql);
  // Trims a date field (writing the trimmed text back) and reads it; false after the message.
  bool ReadDate(QLineEdit* field, bool begin, std::string& sqlDate);

  Prompts& prompts_;
  Charset charset_ = Charset::Iso8859_15;
  bool found_ = false;
  TNDBDataSet* ndsSearchNodes_ = nullptr;
  QLineEdit* edNodeId_ = nullptr;
  QLineEdit* edName_ = nullptr;
  QLineEdit* edContent_ = nullptr;
  QCheckBox* cbCurVersion_ = nullptr;
  QLineEdit* edPublishBegDate_ = nullptr;
  QLineEdit* edPublishEndDate_ = nullptr;
  QCheckBox* cbNotPublished_ = nullptr;
  QCheckBox* cbRestricted_ = nullptr;
  QCheckBox* cbClearBookmarks_ = nullptr;
};

} // namespace orvex
