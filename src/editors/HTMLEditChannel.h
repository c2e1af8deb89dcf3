#pragma once
// The object the visual editor's bridge script reaches over the web channel (as "host"): the
// document's events come in here and go on as signals. Every event names the document (load) and
// the body (token) it belongs to, so the editor can drop what a replaced body sent late.

#include <QObject>
#include <QString>
#include <QVariantMap>

namespace orvex {

class HTMLEditChannel : public QObject
{
  Q_OBJECT
public:
  using QObject::QObject;

  // Called by the bridge script.
  Q_INVOKABLE void changed(int load, int token);
  Q_INVOKABLE void selection(int load, int token, const QVariantMap& state);
  Q_INVOKABLE void styleSheet(int load, const QString& address, const QString& text);

signals:
  // The body changed by an edit (not by the program setting it).
  void bodyChanged(int load, int token);
  // The caret or selection moved; state is the tool state at the new place.
  void selectionMoved(int load, int token, const QVariantMap& state);
  // A style sheet of the document arrived (address empty for a style element).
  void styleSheetRead(int load, const QString& address, const QString& text);
};

} // namespace orvex
