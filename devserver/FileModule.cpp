/*
 * Serves the file module's six actions on the site's folder tree, chosen by Handle from the
 * request's action name. Each action first turns the client's path and file name into a
 * site-relative text and a full path through Folder, File or ExistingFile. Those helpers refuse
 * the request themselves, so an action just returns when they fail. File keeps the database file
 * and its -wal, -shm and -journal companions out of reach, and List hides them too, along with
 * closed folders at the root and unfinished uploads. Upload writes a temporary file, renames it
 * into place, then records the new size and name in matching nodefiles rows under the database
 * lock.
 */
#include "devserver/FileModule.h"

#include "devserver/Latin9.h"
#include "devserver/SiteDatabase.h"
#include "devserver/SitePath.h"
#include "devserver/TextHelpers.h"

#include <algorithm>
#include <fstream>
#include <random>

namespace orvex::devserver {

namespace fs = std::filesystem;

namespace {

// Site-relative path of the database; IsDatabaseFile derives the companion names from it.
const char* kDatabaseName = "WEB-INF/site.db";
// Uploads are written under this name first; such files are never listed.
const std::string kUploadPrefix = ".upload-";

// Client folder texts name the same folder with or without leading and trailing "/".
std::string FolderKey(std::string_view folder)
{
  // A folder text that does not normalise is compared as given, so it only matches an identical
  // text.
  std::string error;
  const auto relative = SitePath::Normalise(folder, error);
  return relative ? *relative : std::string(folder);
}

// A missing or empty parameter gives the fallback. Otherwise only "true" or "1", in any letter
// case, count as true, so "yes" or "0" is false.
bool Flag(const ModuleRequest& request, const std::string& name, bool fallback)
{
  const std::string value = request.Param(name);
  if (value.empty()) return fallback;
  const std::string lower = Lower(value);
  return lower == "true" || lower == "1";
}

// An empty folder is the site root, so the name stands alone instead of gaining a leading "/".
std::string Joined(const std::string& folder, const std::string& name)
{
  return folder.empty() ? name : folder + "/" + name;
}

} // namespace

bool FileModule::IsDatabaseFile(const std::string& relative)
{
  // Exact text comparison: "WEB-INF/site.db-wal" matches, while "WEB-INF/site.db.bak" does not.
  const std::string base = kDatabaseName;
  return relative == base || relative == base + "-wal" || relative == base + "-shm" ||
         relative == base + "-journal";
}

void FileModule::Handle(const ModuleRequest& request, ModuleReply& reply)
{
  const std::string& action = request.Action;
  // Unknown actions are refused, with the action named in the message.
  if (action == "list")
    List(request, reply);
  else if (action == "upload")
    Upload(request, reply);
  else if (action == "download")
    Download(request, reply);
  else if (action == "delete")
    Delete(request, reply);
  else if (action == "mkdir")
    MakeDir(request, reply);
  else if (action == "rmdir")
    RemoveDir(request, reply);
  else
    reply.Refuse(kRefused, Latin9("Tuntematon toiminto: file/") + action);
}

bool FileModule::Folder(const ModuleRequest& request, ModuleReply& reply, std::string& relative,
                        fs::path& full)
{
  std::string error;
  // Normalise supplies its own message, which goes to the client unchanged.
  const auto normal = SitePath::Normalise(request.Param("path"), error);
  if (!normal) {
    reply.Refuse(kRefused, error);
    return false;
  }
  relative = *normal;
  // A path that normalises but does not resolve under the root is refused with a separate message.
  const auto resolved = SitePath::Resolve(site_.Root, relative);
  if (!resolved) {
    reply.Refuse(kRefused, Latin9("Polku ei kelpaa (viittaa sivuston ulkopuolelle): ") + relative);
    return false;
  }
  full = *resolved;
  return true;
}

bool FileModule::File(const std::string& name, const std::string& folder, ModuleReply& reply,
                      std::string& relative, fs::path& full)
{
  // The name is checked before the folder, so a name that is not a plain name is refused even with
  // a valid path.
  if (!SitePath::IsPlainName(name)) {
    reply.Refuse(kRefused, Latin9("Tiedostonimi ei kelpaa: ") + name);
    return false;
  }
  std::string error;
  const auto normal = SitePath::Normalise(folder, error);
  if (!normal) {
    reply.Refuse(kRefused, error);
    return false;
  }
  relative = Joined(*normal, name);
  const auto resolved = SitePath::Resolve(site_.Root, relative);
  // Database files get the same refusal as paths that do not resolve.
  if (!resolved || IsDatabaseFile(relative)) {
    reply.Refuse(kRefused, Latin9("Tiedostoon ei ole pääsyä: ") + relative);
    return false;
  }
  full = *resolved;
  return true;
}

bool FileModule::ExistingFile(const ModuleRequest& request, ModuleReply& reply,
                              std::string& relative, fs::path& full)
{
  if (!File(request.Param("filename"), request.Param("path"), reply, relative, full)) return false;
  std::error_code ec;
  // Only regular files count, so a folder under the given name is reported as missing.
  if (!fs::is_regular_file(full, ec)) {
    reply.Refuse(kRefused, Latin9("Tiedostoa ei ole: ") + relative);
    return false;
  }
  return true;
}

void FileModule::List(const ModuleRequest& request, ModuleReply& reply)
{
  std::string relative;
  fs::path folder;
  if (!Folder(request, reply, relative, folder)) return;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    reply.Refuse(kRefused, Latin9("Kansiota ei ole: ") + relative);
    return;
  }
  // Defaults give a flat listing of both files and folders.
  const bool recursive = Flag(request, "recursive", false);
  const bool files = Flag(request, "files", true);
  const bool dirs = Flag(request, "dirs", true);
  std::vector<std::string> entries;
  // The root's listing holds the public folders only: the closed WEB-INF tree is left out.
  // Returns whether a folder's content is listed as well.
  const auto visit = [&](const fs::path& path, bool isDir) {
    // Entries are named relative to the listed folder, while the hiding tests use the
    // site-relative path.
    const std::string inFolder = fs::relative(path, folder, ec).generic_string();
    const std::string inSite = Joined(relative, inFolder);
    // IsClosed is consulted only when the listing starts at the root, so listing WEB-INF itself
    // shows its content.
    if ((relative.empty() && SitePath::IsClosed(inSite)) || IsDatabaseFile(inSite) ||
        path.filename().string().rfind(kUploadPrefix, 0) == 0)
      return false;
    // Folders end in "/". A folder left out by the dirs flag still returns true, so a recursive
    // walk descends into it.
    if (isDir ? dirs : files) entries.push_back(isDir ? inFolder + "/" : inFolder);
    return true;
  };
  if (recursive) {
    // An error ends the walk quietly, and the entries gathered so far are still returned.
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      const bool isDir = it->is_directory(ec);
      // A hidden folder's content is skipped by stopping recursion into it.
      if (!visit(it->path(), isDir) && isDir) it.disable_recursion_pending();
    }
  } else {
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
         it.increment(ec))
      visit(it->path(), it->is_directory(ec));
  }
  // Sorted by byte value, so the order does not depend on the file system; each entry ends in
  // CRLF.
  std::sort(entries.begin(), entries.end());
  for (const std::string& entry : entries)
    reply.Body += entry + "\r\n";
}

void FileModule::Upload(const ModuleRequest& request, ModuleReply& reply)
{
  // Upload reads its fields from the multipart parts, not from the request parameters the other
  // actions use.
  const MultipartPart* name = request.Parts ? request.Parts->Find("filename") : nullptr;
  const MultipartPart* folder = request.Parts ? request.Parts->Find("path") : nullptr;
  const MultipartPart* file = request.Parts ? request.Parts->Find("file") : nullptr;
  if (!name || !folder || !file) {
    reply.Refuse(kRefused,
                 Latin9("Pyynnöstä puuttuu jokin kentistä \"filename\", \"path\" ja \"file\"."));
    return;
  }
  // The size limit is checked before any path check. The message states the limit in whole MiB,
  // rounded down.
  if (file->Data.size() > site_.MaxUploadBytes) {
    reply.Refuse(kRefused, Latin9("Tiedosto on liian suuri (enintään ") +
                               std::to_string(site_.MaxUploadBytes / (1024 * 1024)) + " MiB).");
    return;
  }
  std::string relative;
  fs::path target;
  if (!File(std::string(name->Data), std::string(folder->Data), reply, relative, target)) return;
  std::error_code ec;
  // An existing file of that name is replaced, but a folder of that name is refused.
  if (fs::is_directory(target, ec)) {
    reply.Refuse(kRefused, Latin9("Samanniminen kansio on jo olemassa: ") + relative);
    return;
  }
  // Missing folders on the way are created, so uploading into a new path needs no mkdir.
  fs::create_directories(target.parent_path(), ec);
  // Written beside the target and renamed over it, so a failed upload leaves the old file.
  std::random_device random;
  // The prefix hides the temporary file from List while it exists.
  const fs::path temporary =
      target.parent_path() / (kUploadPrefix + std::to_string(random()) + ".tmp");
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(file->Data.data(), static_cast<std::streamsize>(file->Data.size()));
    out.close();
    if (!out) {
      fs::remove(temporary, ec);
      reply.Refuse(kRefused, Latin9("Tiedoston tallennus ei onnistunut: ") + relative);
      return;
    }
  }
  // On a failed rename the temporary file is removed and the target is left as it was.
  fs::rename(temporary, target, ec);
  if (ec) {
    fs::remove(temporary, ec);
    reply.Refuse(kRefused, Latin9("Tiedoston tallennus ei onnistunut: ") + relative);
    return;
  }
  // Passes the folder text as the client sent it; NoteUpload keys both sides with FolderKey before
  // comparing.
  NoteUpload(std::string(folder->Data), std::string(name->Data), file->Data.size(), relative);
}

void FileModule::NoteUpload(const std::string& folder, const std::string& name, std::uintmax_t size,
                            const std::string& relative)
{
  // Held across the query and all updates, so the rows cannot change between them.
  auto lock = site_.Database.Lock();
  SqlResult rows;
  std::string error;
  // Rows are picked by file name here and by folder in the loop, because stored folder texts may
  // carry leading or trailing "/" that FolderKey removes.
  if (!site_.Database.Run("SELECT rowid, nf_serverpath FROM nodefiles WHERE nf_filename = ?", rows,
                          error, {name}))
    return;
  const std::string key = FolderKey(folder);
  for (const SqlRow& row : rows.Rows) {
    if (FolderKey(row[1].value_or("")) != key) continue;
    // Update failures are ignored, since the file itself is already stored.
    site_.Database.Exec("UPDATE nodefiles SET nf_filesize = ?, nf_fileuploaded = ?, "
                        "nf_actualfilename = ? WHERE rowid = ?",
                        error, {std::to_string(size), NowText(), relative, row[0]});
  }
}

void FileModule::Download(const ModuleRequest& request, ModuleReply& reply)
{
  std::string relative;
  fs::path file;
  if (!ExistingFile(request, reply, relative, file)) return;
  reply.File = file;
  // The file is always served as generic bytes, whatever its extension.
  reply.ContentType = "application/octet-stream";
}

void FileModule::Delete(const ModuleRequest& request, ModuleReply& reply)
{
  std::string relative;
  fs::path file;
  if (!ExistingFile(request, reply, relative, file)) return;
  std::error_code ec;
  // A false result covers both an error and a file that is gone since the check.
  if (!fs::remove(file, ec))
    reply.Refuse(kRefused, Latin9("Tiedoston poisto ei onnistunut: ") + relative);
}

void FileModule::MakeDir(const ModuleRequest& request, ModuleReply& reply)
{
  std::string relative;
  fs::path folder;
  if (!Folder(request, reply, relative, folder)) return;
  std::error_code ec;
  // Asking for a folder that already exists succeeds without change.
  if (fs::is_directory(folder, ec)) return;
  if (fs::exists(folder, ec)) {
    reply.Refuse(kRefused, Latin9("Samanniminen tiedosto on jo olemassa: ") + relative);
    return;
  }
  fs::create_directories(folder, ec);
  if (ec) reply.Refuse(kRefused, Latin9("Kansion luonti ei onnistunut: ") + relative);
}

void FileModule::RemoveDir(const ModuleRequest& request, ModuleReply& reply)
{
  std::string relative;
  fs::path folder;
  if (!Folder(request, reply, relative, folder)) return;
  std::error_code ec;
  // The root and the three base folders are refused before any file system check.
  if (relative.empty() || relative == "WEB-INF" || relative == "WEB-INF/files" ||
      relative == "WEB-INF/templates") {
    reply.Refuse(kRefused, Latin9("Sivuston peruskansiota ei voi poistaa: /") + relative);
    return;
  }
  if (!fs::is_directory(folder, ec)) {
    reply.Refuse(kRefused, Latin9("Kansiota ei ole: ") + relative);
    return;
  }
  // Only empty folders are removed, so their content must be deleted first.
  if (!fs::is_empty(folder, ec)) {
    reply.Refuse(kRefused, Latin9("Kansio ei ole tyhjä: ") + relative);
    return;
  }
  if (!fs::remove(folder, ec))
    reply.Refuse(kRefused, Latin9("Kansion poisto ei onnistunut: ") + relative);
}

} // namespace orvex::devserver
