#pragma once
// The domain tab of the users window without its widgets: the nine grants of a maintenance domain,
// the rules that tie their boxes together, their bit mask and the statements of the tab.

#include <array>
#include <string>
#include <string_view>

namespace orvex {

class TSiteResultSet;

// The grants of one domain, in the order of the boxes and of their bits (1, 2, 4, ... 256).
struct DomainGrants
{
  enum Grant
  {
    Publish,
    Insert,
    Delete,
    Content,
    OnlyNew,
    Files,
    Tags,
    Privileges,
    Templates,
  };
  static constexpr int Count = 9;
  std::array<bool, Count> On{};

  friend bool operator==(const DomainGrants&, const DomainGrants&) = default;
};

class DomainGrantsLogic
{
public:
  // The box names, captions and columns of the grants, in order.
  static constexpr std::array<const char*, DomainGrants::Count> BoxNames = {
      "cbGrantedPublish", "cbGrantedInsert",     "cbGrantedDelete",
      "cbGrantedContent", "cbGrantedOnlyNew",    "cbGrantedFiles",
      "cbGrantedTag",     "cbGrantedPrivileges", "cbGrantedTemplates"};
  static constexpr std::array<const char*, DomainGrants::Count> Captions = {
      "Julkaisu",  "Lisäys",     "Poisto",   "Sisältö",    "Vain versio",
      "Tiedostot", "Tunnisteet", "Oikeudet", "Mallipohjat"};
  static constexpr std::array<const char*, DomainGrants::Count> Columns = {
      "nd_grantedpublish", "nd_grantedinsert",     "nd_granteddelete",
      "nd_grantedcontent", "nd_grantedonlynew",    "nd_grantedfiles",
      "nd_grantedtags",    "nd_grantedprivileges", "nd_grantedtemplates"};

  // The box rules after a click on grant (its new state already in grants): clearing "Julkaisu"
  // clears "Lisäys" and "Poisto", ticking either of those ticks "Julkaisu"; clearing "Sisältö"
  // clears "Vain versio", ticking "Vain versio" ticks "Sisältö".
  static DomainGrants ApplyClick(DomainGrants grants, DomainGrants::Grant clicked);
  // The sum of the bits of the granted boxes.
  static int Mask(const DomainGrants& grants);
  // The grants of a nodedomains row (each granted when its integer is above 0).
  static DomainGrants FromRow(const TSiteResultSet& row);

  // The user's domains with their node names.
  static std::string DomainsSql(std::string_view user);
  static std::string GrantsSql(std::string_view user, int node);
  static std::string UpdateSql(std::string_view user, int node, const DomainGrants& grants);
  static std::string AddSql(std::string_view user, int node);
  static std::string RemoveSql(std::string_view user, int node);
};

} // namespace orvex
