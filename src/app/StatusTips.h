#pragma once
// Hints reach the first status panel: every widget and action under a window that has a hint (its
// tool tip) and no status tip of its own gets the hint as its status tip.

class QWidget;

namespace orvex {

void CopyHintsToStatusTips(QWidget* root);

} // namespace orvex
