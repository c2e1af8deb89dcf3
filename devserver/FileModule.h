#pragma once
// Module "file": the site's file tree (list, upload, download, delete, mkdir, rmdir). Paths are
// relative to the site root and never leave it; the site database is neither listed nor served.

#include "devserver/Module.h"

#include <filesystem>
#include <string>

namespace orvex::devserver {

class FileModule
{
public:
  explicit FileModule(SiteContext& site) : site_(site) {}
  void Handle(const ModuleRequest& request, ModuleReply& reply);

  // Whether the file is the site database or one of its companion files.
  static bool IsDatabaseFile(const std::string& relative);

private:
  void List(const ModuleRequest& request, ModuleReply& reply);
  void Upload(const ModuleRequest& request, ModuleReply& reply);
  void Download(const ModuleRequest& request, ModuleReply& reply);
  void Delete(const ModuleRequest& request, ModuleReply& reply);
  void MakeDir(const ModuleRequest& request, ModuleReply& reply);
  void RemoveDir(const ModuleRequest& request, ModuleReply& reply);
  // The folder named by the "path" value; false after refusing.
  bool Folder(const ModuleRequest& request, ModuleReply& reply, std::string& relative,
              std::filesystem::path& full);
  // The file "filename" in the folder "path"; false after refusing.
  bool File(const std::string& name, const std::string& folder, ModuleReply& reply,
            std::string& relative, std::filesystem::path& full);
  // The existing file that "filename" and "path" name; false after refusing.
  bool ExistingFile(const ModuleRequest& request, ModuleReply& reply, std::string& relative,
                    std::filesystem::path& full);
  // Records size, time and stored name in the nodefiles rows that name the uploaded file.
  void NoteUpload(const std::string& folder, const std::string& name, std::uintmax_t size,
                  const std::string& relative);

  SiteContext& site_;
};

} // namespace orvex::devserver
