#pragma once
// The rules of the publication-data tab without its widgets: the field checks made when a field
// is left, the type rule, the target table and ReadNodeForm. Messages are UTF-8; record texts are
// the server's bytes.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace orvex {

class TSiteManager;
struct TNode;

// The values of the publication-data controls, as ReadNodeForm reads them. Texts are server bytes.
struct NodeForm
{
  std::string Name;
  std::string Label;
  int TypeIndex = -1; // selected entry of cbTypes, -1 for none
  bool Restricted = false;
  bool Replace = false;
  bool CanPublish = false;
  std::string PublishDate;
  std::string UnpublishDate;
  std::string Template;
  std::string MenuTemplate;
  std::string ChangedBy;
  std::string ChangedOn;
  int TargetIndex = -1;   // selected entry of cbTarget, -1 for none
  std::string TargetText; // the combo's own text, used when no entry is selected
  std::string Url;
  std::string Order; // the typed text in UTF-8 (only its number is stored)
  bool HasContent = false;
  bool UseSsl = false;
};

// What the type rule does to the link and target controls.
struct TypeView
{
  enum class Target
  {
    NewWindow, // select "Uuteen ikkunaan"
    Keep,      // leave the selection as it is
    Clear,     // no entry selected
  };
  bool UrlVisible = false;    // edUrl and lblUrl
  bool TargetVisible = false; // cbTarget and lblTarget
  bool ClearUrl = false;      // edUrl's text is emptied
  Target TargetChange = Target::Keep;
};

class PublicationLogic
{
public:
  // Entries of the type selector; entry n stands for no_type n.
  static constexpr std::array<const char*, 6> TypeNames = {"Valikkokohta",  "Verkko-osoite",
                                                           "Sisältösäiliö", "Tiedostosäiliö",
                                                           "Alavalikko",    "Kopio kohdasta"};
  // Entries of the target selector and the target value each stands for.
  static constexpr std::array<const char*, 3> TargetNames = {" ", "Uuteen ikkunaan",
                                                             "Samaan ikkunaan"};
  static constexpr std::array<const char*, 3> TargetValues = {"", "_blank", "_top"};
  static constexpr int LinkType = 1;
  static constexpr int CopyType = 5;
  static constexpr int NewWindowTarget = 1;

  // Entry of the type selector for a no_type value; -1 when none has it.
  static int TypeIndex(int nodeType);
  // Entry of the target selector whose value equals value; -1 when none does.
  static int TargetIndex(std::string_view value);
  // The type rule for a type (link: url and target shown, "Uuteen ikkunaan" selected; copy: url
  // shown, target hidden; others: both hidden, url emptied, no target).
  static TypeView TypeRule(int nodeType);

  // The label a blank label takes when the name is left: the name with a first letter a-z made
  // upper case ("etusivu" -> "Etusivu"; "äiti" stays "äiti").
  static std::string LabelFromName(std::string_view name);

  // The checks on leaving a field: the message to show, nothing when the text passes.
  static std::optional<std::string> CheckOrder(std::string_view text);
  // A start date must convert; an end date only when its trimmed text is not empty.
  static std::optional<std::string> CheckDate(std::string_view text, bool mayBeEmpty);
  // "Päiväys virheellinen..." with the regional patterns in upper case.
  static std::string DateMessage();
  // Link of a web address that starts with neither http:// nor https://: a warning, the text
  // stays as typed.
  static std::optional<std::string> CheckLink(std::string_view text);
  // Link of a copy: a whole number naming an existing node (asks the server).
  static std::optional<std::string> CheckCopySource(TSiteManager& engine, std::string_view text);

  // Controls to record. Copies the fields in order; a text that does not convert ends with false
  // and error set to "Tiedoissa virheitä.\r\n" + the reason (fields already copied keep their new
  // values). NotUseTemplate is always false.
  static bool ReadNodeForm(const NodeForm& form, TNode& node, std::string& error);
};

} // namespace orvex
