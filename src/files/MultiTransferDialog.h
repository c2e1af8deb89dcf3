#pragma once
// What the two multi-file transfer dialogs share: the total lblInfo, the progress line and bar,
// "Aloita" with "Keskeytä" in its place while a run goes on, and "Sulje". Showing the dialog counts
// the node's files; a run goes through the node's rows one file at a time, letting the window's
// events run between files, which is how "Keskeytä" reaches it (a file in transfer is never cut).

#include "platform/Codec.h"

#include <QDialog>
#include <QString>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace orvex {

class Prompts;
class TSiteManager;
class TSiteResultSet;

class MultiTransferDialog : public QDialog
{
  Q_OBJECT

public:
  // The node's files in the language's charset (nf_originpath, nf_filename); progressName names
  // the progress line ("lblInfoUL", "lblInfoDL"); stoppedLine opens the summary of a stopped run.
  MultiTransferDialog(TSiteManager& engine, Prompts& prompts, int nodeId, Charset charset,
                      const QString& caption, const char* progressName, const QString& stoppedLine,
                      QWidget* parent);

  int FileCount() const { return fileCount_; }
  bool Running() const { return running_; }
  // Files transferred by the last run.
  int Transferred() const { return transferred_; }
  // The summary the last run showed.
  const QString& Summary() const { return summary_; }

  // "Aloita" and "Keskeytä".
  void StartExecute();
  void StopExecute();

signals:
  // A file has been transferred; count files so far in this run.
  void FileTransferred(int count);

protected:
  // The rows of the node's files, by name; null after showing the failure.
  std::unique_ptr<TSiteResultSet> NodeRows();
  // The run itself, between the common start and end; answers the summary after its stopped line
  // (the count line and any notes). Clearing running_ ends it as stopped.
  virtual QString Transfer() = 0;
  // Whether the run may start (the download's folder check); false after refusing.
  virtual bool MayStart() { return true; }
  // Controls around the run (the download's folder controls).
  virtual void RunStarting() {}
  virtual void RunEnded() {}

  void showEvent(QShowEvent* event) override;
  void reject() override;

  // Lets the window's events run; false when the run was stopped.
  bool GoOn();
  // One file more: counter, bar and the signal.
  void Step();
  void SetProgress(const QString& text);
  void Show(const QString& message);
  QString FromBytes(const std::string& bytes) const;

  TSiteManager& engine_;
  Prompts& prompts_;
  const int nodeId_;
  const Charset charset_;
  // Where a subclass puts its own controls, above the progress line.
  QVBoxLayout* body_ = nullptr;
  QLabel* progress_ = nullptr;

private:
  void CountFiles();

  const QString stoppedLine_;
  QLabel* lblInfo_ = nullptr;
  QProgressBar* progressBar1_ = nullptr;
  QPushButton* btnStart_ = nullptr;
  QPushButton* btnStop_ = nullptr;
  QPushButton* okBtn_ = nullptr;
  bool counted_ = false;
  int fileCount_ = 0;
  bool running_ = false;
  bool stopped_ = false;
  int transferred_ = 0;
  QString summary_;
};

} // namespace orvex
