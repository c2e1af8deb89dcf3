/*
 * Keeps the records of the open template tabs. Acquire takes the first record with an empty file
 * name or appends a new one. Renew and Release reset a record to its defaults.
 */
#include "admin/TemplateTabRecords.h"

namespace orvex {

int TemplateTabRecords::Acquire(const QString& fileName, const QString& folderEntry)
{
  std::size_t slot = 0;
  // If the file names are "a", "" and "b", slot 1 is reused.
  while (slot < records_.size() && !records_[slot].FileName.isEmpty())
    ++slot;
  if (slot == records_.size()) records_.emplace_back();
  Renew(static_cast<int>(slot), fileName, folderEntry);
  return static_cast<int>(slot);
}

void TemplateTabRecords::Renew(int index, const QString& fileName, const QString& folderEntry)
{
  TemplateTab& record = At(index);
  // The record is reset first, so no Text, Modified or Loaded state of the previous file carries
  // over.
  record = TemplateTab{};
  record.FileName = fileName;
  record.FolderEntry = folderEntry;
}

void TemplateTabRecords::Release(int index)
{
  // At uses vector::at, so an index out of range throws std::out_of_range.
  TemplateTab& record = At(index);
  record = TemplateTab{};
}

} // namespace orvex
