#pragma once
// The state icons of the structure tree: 0 restricted ("Ei-julkinen"), 1 published, 2 not
// published (not allowed, not yet started or already ended).

#include <QIcon>

namespace orvex {

struct DateTime;
struct TNode;

// Icon index of a record at time now: -1 (no image) when images is off; 0 when Restricted; 2 when
// not CanPublish or now is before PublishDate; 1 when there is no UnpublishDate or now is at or
// before it; 2 otherwise.
int NodeStateIcon(const TNode& node, bool images, const DateTime& now);

// The drawn icon of an index (a null icon for -1 or an unknown index).
QIcon StateIcon(int index);

} // namespace orvex
