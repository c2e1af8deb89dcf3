#pragma once
// "Vie tiedostot": uploads every file of a node again from its recorded origin path.

#include "files/MultiTransferDialog.h"

namespace orvex {

class TdlgULMulti : public MultiTransferDialog
{
public:
  TdlgULMulti(TSiteManager& engine, Prompts& prompts, int nodeId, Charset charset,
              QWidget* parent = nullptr);

protected:
  QString Transfer() override;
};

} // namespace orvex
