#pragma once
// The one place where the parts of the program join the main window: the node tabs in page
// order, the menu commands with their rules, the opening steps in the order they run and the
// participants that live with an open site. A new tab, command, step or per-site window is
// registered here and nowhere else.

namespace orvex {

class TfSite;

void ComposeSite(TfSite& window);

} // namespace orvex
