#pragma once
// The statements of the node search: by number, and by conditions on the name or display text,
// the content, the publication period and the flags. Texts are bytes of the site's charset.

#include <QString>
#include <string>
#include <string_view>

namespace orvex {

// The conditions of a search as the dialog holds them; the dates already in the form
// "yyyy-mm-dd hh:nn:ss" (or empty when not given).
struct NodeConditions
{
  std::string Name;
  std::string Content;
  bool ActiveVersionOnly = false;
  std::string PublishBegin;
  std::string PublishEnd;
  bool NotPublished = false;
  bool Restricted = false;
};

class NodeSearch
{
public:
  // "SELECT * FROM nodes WHERE no_id=" + the number.
  static std::string ByNumberSql(long long id);
  // Adds one condition to where: nothing when the trimmed value is empty; otherwise " " + joiner
  // + " " when where is not empty, then opening + column + " " + op + " " + the value quoted as
  // an SQL string (every "*" of it a "%") + closing.
  static void AddCondition(std::string& where, std::string_view value, std::string_view joiner,
                           std::string_view op, std::string_view column,
                           std::string_view opening = {}, std::string_view closing = {});
  // The condition text of the search; empty when no condition is given.
  static std::string Condition(const NodeConditions& conditions);
  // "SELECT DISTINCT no_id FROM " + the tables + " WHERE " + the condition; empty when no
  // condition is given.
  static std::string ByConditionsSql(const NodeConditions& conditions);

  // The workstation's short date and time patterns in the letters the messages use
  // ("p.k.vvvv", "t:mm").
  static QString DatePattern();
  static QString TimePattern();
  // "Julkaisun alkamisajan oltava muotoa pvm klo (" + patterns + "). Klo voi puuttua." and the
  // same for the end ("päättymisajan").
  static QString DateMessage(bool begin);
};

} // namespace orvex
