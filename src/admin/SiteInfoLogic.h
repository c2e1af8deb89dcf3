#pragma once
// The text of the site statistics dialog: the site's name and address, how often each module
// class is placed on nodes, and the counts of nodes, files and groups. Each query that fails
// affects only its own line.

#include "platform/Codec.h"

#include <QStringList>

namespace orvex {

class TSiteManager;

class SiteInfoLogic
{
public:
  // The lines in order; server texts are read in charset.
  static QStringList Lines(TSiteManager& engine, const QString& siteName, const QString& address,
                           Charset charset = Charset::Iso8859_15);
};

} // namespace orvex
