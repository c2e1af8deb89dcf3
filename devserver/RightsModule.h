#pragma once
// Module "rights": the rights of every group in force on a node (get_group_rights). A group's
// rights come from the nearest node at or above the asked one that defines rights for it.

#include "devserver/Module.h"

namespace orvex::devserver {

class RightsModule
{
public:
  explicit RightsModule(SiteContext& site) : site_(site) {}
  void Handle(const ModuleRequest& request, ModuleReply& reply);

private:
  SiteContext& site_;
};

} // namespace orvex::devserver
