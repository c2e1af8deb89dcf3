#pragma once
// A folder selector that draws its entries itself: black text on lime green for the public
// folders (the first PublicCount entries) and on the tooltip colour for the closed folders below
// "WEB-INF/files/". Each entry carries the folder as the server's bytes (Qt::UserRole).

#include <QComboBox>
#include <string>
#include <vector>

namespace orvex {

class FolderComboBox : public QComboBox
{
public:
  explicit FolderComboBox(QWidget* parent = nullptr);

  // Replaces the entries with folders, the first publicCount of them public. leadingBlank puts an
  // empty entry ("every folder") first, which is not coloured.
  void SetFolders(const std::vector<std::string>& folders, int publicCount, bool leadingBlank);
  // The selected folder as the server's bytes; empty when none (or the blank entry) is selected.
  std::string Folder() const;
  // Selects the entry of this folder; none when it is not listed.
  void SelectFolder(const std::string& folder);
  // The ground colour of an entry: lime green, the tooltip colour, or nothing for the blank one.
  QColor EntryColour(int index) const;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  int publicCount_ = 0;
  int offset_ = 0; // 1 with the leading blank entry
};

} // namespace orvex
