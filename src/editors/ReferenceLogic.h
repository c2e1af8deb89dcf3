#pragma once
// The rules of the image, link and fragment dialogs without their widgets: the statements that
// list a site's pictures and files, the addresses by which a page refers to a picture, a file or
// a node, and the description of an HTML fragment. Texts are the server's bytes; every value
// placed between quotes in a statement has its quotes doubled (SqlEscape).

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvex {

class ReferenceLogic
{
public:
  // The alignment entries of the image dialog (UTF-8) and the value each stands for.
  struct Alignment
  {
    const char* Entry;
    const char* Value;
  };
  static constexpr std::array<Alignment, 6> Alignments = {{{"Oletus", ""},
                                                           {"Ylös", "TOP"},
                                                           {"Keskelle", "MIDDLE"},
                                                           {"Alas", "BOTTOM"},
                                                           {"Vasemmalle", "LEFT"},
                                                           {"Oikealle", "RIGHT"}}};

  // The image dialog's first query order.
  static constexpr const char* DefaultPictureOrder = "nf_filename, no_name";

  // The pictures of the site: "SELECT no_id, no_name, nf_filename, nf_description, nf_serverpath
  // FROM nodefiles, nodes WHERE no_id = nf_id", limited to a node and a folder when given, to
  // names ending in `ending` when given (else to .jpg, .gif and .png), ordered by `order` when
  // not empty.
  static std::string PictureQuery(std::optional<int> node, const std::string& folder,
                                  const std::string& ending, const std::string& order);
  // The picture order after a click on a column header of the image dialog's list: "no_name,
  // nf_filename", "nf_filename", or none.
  static std::string ColumnOrder(int column);

  // The files of the link dialog's "Tiedostot" page: every file, or the files of node.
  static std::string LinkFilesQuery(std::optional<int> node);
  // The same, limited to a folder (when not empty) and to names ending in `ending` (when neither
  // empty nor ".*").
  static std::string LinkFilesFilter(const std::string& folder, const std::string& ending);

  // Whether folder is a closed folder: its position among the site's folders (public ones first)
  // is publicCount or more. A folder not among them counts as public.
  static bool IsClosedFolder(const std::vector<std::string>& folders, int publicCount,
                             const std::string& folder);
  // The address of a picture for the image dialog: "files/" + name + "?node_id=" + node for a
  // closed folder, folder + name for a public one.
  static std::string ImageAddress(const std::string& folder, const std::string& name, int node,
                                  bool closed);
  // The address of a file for the link dialog: folder + name, or "files/" + node + "/" + name
  // when the folder begins with "web-inf" (any case).
  static std::string FileLinkAddress(const std::string& folder, const std::string& name, int node);
  // The address of a node: "site?node_id=" + node.
  static std::string NodeLinkAddress(int node);

  // The fragment folder of a language: "WEB-INF/templates/" + language + "/htmlkatkelmat".
  static std::string FragmentFolder(const std::string& language);
  // A fragment's description: the text between its first "<!--" and the first "-->" after it,
  // as it stands; empty when there is no such comment.
  static std::string FragmentDescription(std::string_view fragment);
};

} // namespace orvex
