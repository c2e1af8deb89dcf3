#pragma once
// What the main window holds for the life of the program, without its widgets: the one request
// engine, the scrambler of stored passwords, the session and site values, the edit guard, the node
// records of the open tree and the structure's statements; and the participants that live with the
// open site, which it tells what happens to the site and asks before the user leaves it.

#include <memory>
#include <vector>

class QWidget;

namespace orvex {

class EditState;
class NodeRegistry;
class Prompts;
class SiteParticipant;
class StructureLogic;
class TCryptText;
class TSiteManager;
struct Session;

class SiteWorkspace
{
public:
  explicit SiteWorkspace(Prompts& prompts);
  ~SiteWorkspace();
  SiteWorkspace(const SiteWorkspace&) = delete;
  SiteWorkspace& operator=(const SiteWorkspace&) = delete;

  TSiteManager& Engine() { return *engine_; }
  TCryptText& Crypt() { return *crypt_; }
  Session& CurrentSession() { return *session_; }
  const Session& CurrentSession() const { return *session_; }
  EditState& Edits() { return *edits_; }
  NodeRegistry& Registry() { return *registry_; }
  StructureLogic& Structure() { return *structure_; }
  Prompts& UserPrompts() { return prompts_; }
  // Parent of every message box and dialog the workspace's parts show.
  QWidget* DialogParent() const { return dialogParent_; }
  void SetDialogParent(QWidget* parent);

  // Participants are told in the order they were added; they are not owned.
  void AddParticipant(SiteParticipant& participant);
  void RemoveParticipant(SiteParticipant& participant);

  void NotifySiteOpened();
  void NotifySiteClosed();
  void NotifyLanguageChanged();
  void NotifyStructureLoading();
  void NotifyStructureLoaded(bool complete);
  // A structure is loaded and shown (until the records are released).
  bool StructureShown() const { return structureShown_; }

  // Asks every participant, then the edit guard, whether the user may leave; false at the first
  // refusal (the edits are then kept, shown and marked).
  bool MayLeave();
  // The participants' part of MayLeave alone.
  bool ParticipantsMayLeave();
  // Tells the participants to drop what they made of the records, then releases every record.
  // A node added but not stored goes with them, so InsertPending is cleared too.
  void ReleaseRecords();

private:
  Prompts& prompts_;
  QWidget* dialogParent_ = nullptr;
  std::unique_ptr<TSiteManager> engine_;
  std::unique_ptr<TCryptText> crypt_;
  std::unique_ptr<Session> session_;
  std::unique_ptr<EditState> edits_;
  std::unique_ptr<NodeRegistry> registry_;
  std::unique_ptr<StructureLogic> structure_;
  std::vector<SiteParticipant*> participants_;
  bool structureShown_ = false;
};

} // namespace orvex
