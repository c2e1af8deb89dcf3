#pragma once
// The node record: one per tree item, mirroring a row of table nodes. Texts are ISO-8859-15 bytes
// as the server holds them; a default DateTime (30.12.1899 0:00) stands for "no date".

#include "platform/Regional.h"

#include <string>

namespace orvex {

struct TNode
{
  int Id = 0; // no_id; 0 while the node is new
  int Version = 1;
  int LastVersion = 1;
  int FirstVersion = 1;
  int Parent = -1; // no_parent; -1 for a root
  std::string Name;
  std::string Label;
  int NodeType = 0;
  bool Restricted = false;
  bool Replace = false;
  bool CanPublish = false;
  DateTime PublishDate;   // no date when default
  DateTime UnpublishDate; // no date when default
  bool NotUseTemplate = false;
  std::string Template;
  std::string MenuTemplate;
  std::string ChangedBy;
  std::string ChangedOn;
  int Order = 0;
  bool HasContent = false;
  int Level = -1;
  std::string Url;
  std::string Target;
  std::string Metadata;
  bool UseSsl = false;
  bool IsNew = false; // exists only in the client, not yet inserted
};

} // namespace orvex
