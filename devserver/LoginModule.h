#pragma once
// Module "login": checks the user's password digest, counts failed sign-ins, locks an account
// after kMaxFailures of them and opens a session on success (code 101 with a JSESSIONID cookie).

#include "devserver/Module.h"

namespace orvex::devserver {

class LoginModule
{
public:
  static constexpr int kMaxFailures = 5;

  explicit LoginModule(SiteContext& site) : site_(site) {}
  void Handle(const ModuleRequest& request, ModuleReply& reply);

private:
  SiteContext& site_;
};

} // namespace orvex::devserver
