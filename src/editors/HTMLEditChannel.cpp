/*
 * Each invokable method emits its matching signal with the same arguments, so listeners only
 * connect to signals.
 */
#include "editors/HTMLEditChannel.h"

namespace orvex {

void HTMLEditChannel::changed(int load, int token)
{
  emit bodyChanged(load, token);
}

void HTMLEditChannel::selection(int load, int token, const QVariantMap& state)
{
  emit selectionMoved(load, token, state);
}

void HTMLEditChannel::styleSheet(int load, const QString& address, const QString& text)
{
  emit styleSheetRead(load, address, text);
}

} // namespace orvex
