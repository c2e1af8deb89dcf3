#pragma once
// Module "content": the page content of a node by version and language (get, update).

#include "devserver/Module.h"

namespace orvex::devserver {

class ContentModule
{
public:
  explicit ContentModule(SiteContext& site) : site_(site) {}
  void Handle(const ModuleRequest& request, ModuleReply& reply);

  // The client sends page content with every single quote doubled; stored as an SQL literal
  // would store it: every "''" becomes "'".
  static std::string UndoQuoteDoubling(std::string_view text);

private:
  SiteContext& site_;
};

} // namespace orvex::devserver
