/*
 * Implements the checks and conversions of the publication tab as static functions that hold no
 * widget state. The check functions return a message only when the input fails. TypeRule maps a
 * type to what the link and target controls should do. ReadNodeForm copies a NodeForm into a
 * record, converting the two dates and the order on the way. Only CheckCopySource talks to the
 * server.
 */
#include "site/PublicationLogic.h"

#include "protocol/TSiteManager.h"
#include "protocol/TSiteResultSet.h"
#include "site/NodeRow.h"
#include "site/SiteValues.h"
#include "site/TNode.h"

#include <memory>

namespace orvex {

namespace {

// The workstation's regional patterns (fixed Finnish conventions, see platform/Regional.h).
constexpr std::string_view ShortDatePattern = "d.M.yyyy";
// DateMessage shows these patterns upper-cased, as "D.M.YYYY" and "H:MM:SS".
constexpr std::string_view LongTimePattern = "H:mm:ss";

// Only the letters a-z change; bytes outside ASCII pass through unchanged.
std::string UpperAscii(std::string_view text)
{
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

} // namespace

int PublicationLogic::TypeIndex(int nodeType)
{
  // Example: 5 gives 5, while 6 or -1 give -1, since TypeNames has six entries.
  return nodeType >= 0 && nodeType < static_cast<int>(TypeNames.size()) ? nodeType : -1;
}

int PublicationLogic::TargetIndex(std::string_view value)
{
  // The match is exact and case-sensitive. The empty text matches entry 0, so an empty target
  // selects the blank entry rather than none.
  for (std::size_t i = 0; i < TargetValues.size(); ++i)
    if (value == TargetValues[i]) return static_cast<int>(i);
  return -1;
}

TypeView PublicationLogic::TypeRule(int nodeType)
{
  TypeView view;
  // Types 0, 2, 3 and 4, and any value outside the table, take the last branch. A copy keeps its
  // target selection but hides it.
  if (nodeType == LinkType) {
    view.UrlVisible = view.TargetVisible = true;
    view.TargetChange = TypeView::Target::NewWindow;
  } else if (nodeType == CopyType) {
    view.UrlVisible = true;
  } else {
    view.ClearUrl = true;
    view.TargetChange = TypeView::Target::Clear;
  }
  return view;
}

std::string PublicationLogic::LabelFromName(std::string_view name)
{
  std::string label(name);
  if (!label.empty() && label[0] >= 'a' && label[0] <= 'z')
    label[0] = static_cast<char>(label[0] - 'a' + 'A');
  return label;
}

std::optional<std::string> PublicationLogic::CheckOrder(std::string_view text)
{
  if (ReadInteger(text)) return std::nullopt;
  return "Järjestys ei numeerinen. Syötä luku.";
}

std::optional<std::string> PublicationLogic::CheckDate(std::string_view text, bool mayBeEmpty)
{
  const std::string_view trimmed = TrimBlanks(text);
  // mayBeEmpty matters only for an empty trimmed text. "" passes as an end date and fails as a
  // start date, while "abc" fails in both.
  if (trimmed.empty() && mayBeEmpty) return std::nullopt;
  if (!trimmed.empty() && ParseDateTime(trimmed)) return std::nullopt;
  return DateMessage();
}

std::string PublicationLogic::DateMessage()
{
  return "Päiväys virheellinen.\r\n Syötä päiväys muodossa " + UpperAscii(ShortDatePattern) +
         " ja mahdollinen kellonaika välilyönnillä erotettuna muodossa " +
         UpperAscii(LongTimePattern);
}

std::optional<std::string> PublicationLogic::CheckLink(std::string_view text)
{
  if (text.starts_with("http://") || text.starts_with("https://")) return std::nullopt;
  return "Linkkiosoitteen ehkä alettava 'http://' tai 'https://'!";
}

std::optional<std::string> PublicationLogic::CheckCopySource(TSiteManager& engine,
                                                             std::string_view text)
{
  // The statement is built from the parsed number, so " 42 " queries no_id=42. A failed Select and
  // an empty answer both give the not-found message.
  const auto number = ReadInteger(TrimBlanks(text));
  if (!number) return "Anna kohdan numero.";
  std::unique_ptr<TSiteResultSet> result;
  if (engine.Select("SELECT no_id FROM nodes WHERE no_id=" + std::to_string(*number), result) &&
      result->Next())
    return std::nullopt;
  return "Kohtaa ei löydy sivustosta.";
}

bool PublicationLogic::ReadNodeForm(const NodeForm& form, TNode& node, std::string& error)
{
  node.Name = form.Name;
  node.Label = form.Label;
  // When no entry is selected, type 0 is stored.
  node.NodeType = form.TypeIndex >= 0 ? form.TypeIndex : 0;
  node.Restricted = form.Restricted;
  node.Replace = form.Replace;
  node.CanPublish = form.CanPublish;
  node.PublishDate = ParseDateText(form.PublishDate);
  node.UnpublishDate = ParseDateText(form.UnpublishDate);
  node.NotUseTemplate = false;
  node.Template = form.Template;
  node.MenuTemplate = form.MenuTemplate;
  node.ChangedBy = form.ChangedBy;
  node.ChangedOn = form.ChangedOn;
  // A selected entry stores that entry's value. With no entry selected, the combo's own text is
  // stored as typed.
  node.Target = form.TargetIndex >= 0 && form.TargetIndex < static_cast<int>(TargetValues.size())
                    ? TargetValues[form.TargetIndex]
                    : form.TargetText;
  node.Url = form.Url;
  // Order is checked only after the fields above are copied. On failure those fields already hold
  // the form's values, while HasContent and UseSsl do not.
  const auto order = ReadInteger(form.Order);
  if (!order) {
    error = "Tiedoissa virheitä.\r\n" + NotAnIntegerError(form.Order);
    return false;
  }
  node.Order = *order;
  node.HasContent = form.HasContent;
  node.UseSsl = form.UseSsl;
  return true;
}

} // namespace orvex
