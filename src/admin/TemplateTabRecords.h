#pragma once
// The records of the templates window's open tabs. Each tab page carries the index of its record;
// the records form a growable array whose free slots (a record without a file name) are taken
// again before the array grows.

#include "editors/LoadedServerText.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace orvex {

// What one open template holds while its tab is not showing.
struct TemplateTab
{
  QString FileName;         // empty: a free slot
  QString FolderEntry;      // the folder list entry the file belongs to
  QString Text;             // the editor's text while the tab is not showing
  bool Modified = false;    // the text differs from the server's copy
  bool NotOnServer = false; // created in the window and not saved yet
  bool Editable = false;    // the text is the file's (its download succeeded, or it is new)
  QStringList Classes;      // the style class list of the tab, empty when it is hidden
  int ClassIndex = 0;
  int Caret = 0;
  // The bytes the text came from, so that an unedited text goes back as it came.
  LoadedServerText Loaded;
};

class TemplateTabRecords
{
public:
  // A fresh record for fileName (not empty) in folderEntry, in the first free slot or a new one;
  // its index.
  int Acquire(const QString& fileName, const QString& folderEntry);
  // Makes the record at index a fresh one for fileName in folderEntry (a tab taken for another
  // file).
  void Renew(int index, const QString& fileName, const QString& folderEntry);
  // Frees the slot (its file name is cleared).
  void Release(int index);
  TemplateTab& At(int index) { return records_.at(static_cast<std::size_t>(index)); }
  const TemplateTab& At(int index) const { return records_.at(static_cast<std::size_t>(index)); }
  // Slots in the array, free ones included.
  int Size() const { return static_cast<int>(records_.size()); }

private:
  std::vector<TemplateTab> records_;
};

} // namespace orvex
