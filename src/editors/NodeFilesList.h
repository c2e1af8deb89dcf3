#pragma once
// lvFiles of the image and link dialogs: one row per file of a node, with the columns "Kohta" (the
// node's name), "Tiedosto" and "Kuvaus", kept sorted by the first column (rows of one node keep
// the order the query gave them). Each row also holds the file's server folder and node number.

#include "platform/Codec.h"

#include <QTreeWidget>
#include <optional>
#include <string>

namespace orvex {

class TSiteResultSet;

class NodeFilesList : public QTreeWidget
{
public:
  // A row as the server's bytes.
  struct Row
  {
    int NodeId = 0;
    std::string NodeName;
    std::string FileName;
    std::string Description;
    std::string Folder;
  };

  explicit NodeFilesList(QWidget* parent = nullptr);

  // Replaces the rows with those of result (columns no_id, no_name, nf_filename, nf_description,
  // nf_serverpath), shown in charset.
  void Fill(TSiteResultSet& result, Charset charset);
  // The row of an item, and of the current item; nothing when none.
  static std::optional<Row> RowOf(const QTreeWidgetItem* item);
  std::optional<Row> CurrentRow() const;
};

} // namespace orvex
