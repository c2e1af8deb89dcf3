/*
 * Owns, for the window's lifetime, the request engine, the password scrambler, the session, the
 * edit guard, the node registry and the structure logic, and passes site events to the registered
 * participants in the order they were added. Leaving is allowed only when every participant agrees
 * and then the edit guard agrees. Releasing records tells the participants first and only then
 * empties the registry.
 */
#include "site/SiteWorkspace.h"

#include "protocol/TCryptText.h"
#include "protocol/TSiteManager.h"
#include "site/EditState.h"
#include "site/NodeRegistry.h"
#include "site/Session.h"
#include "site/SiteParticipant.h"
#include "site/StructureLogic.h"

#include <algorithm>

namespace orvex {

SiteWorkspace::SiteWorkspace(Prompts& prompts)
    : prompts_(prompts),
      engine_(std::make_unique<TSiteManager>()),
      crypt_(std::make_unique<TCryptText>()),
      session_(std::make_unique<Session>()),
      edits_(std::make_unique<EditState>(prompts)),
      registry_(std::make_unique<NodeRegistry>())
{
  crypt_->SetPassword("vobel");
  // Built last because it keeps references to the engine, session, edit guard and registry made
  // above.
  structure_ = std::make_unique<StructureLogic>(*engine_, prompts_, *session_, *edits_, *registry_);
}

SiteWorkspace::~SiteWorkspace() = default;

void SiteWorkspace::SetDialogParent(QWidget* parent)
{
  dialogParent_ = parent;
  // The edit guard and the structure logic get the same parent, so their messages sit over the
  // same window.
  edits_->SetDialogParent(parent);
  structure_->SetDialogParent(parent);
}

void SiteWorkspace::AddParticipant(SiteParticipant& participant)
{
  // Nothing stops a duplicate; a participant added twice is told twice, and RemoveParticipant
  // removes every copy.
  participants_.push_back(&participant);
}

void SiteWorkspace::RemoveParticipant(SiteParticipant& participant)
{
  participants_.erase(std::remove(participants_.begin(), participants_.end(), &participant),
                      participants_.end());
}

void SiteWorkspace::NotifySiteOpened()
{
  for (SiteParticipant* participant : participants_)
    participant->SiteOpened();
}

void SiteWorkspace::NotifySiteClosed()
{
  for (SiteParticipant* participant : participants_)
    participant->SiteClosed();
}

void SiteWorkspace::NotifyLanguageChanged()
{
  for (SiteParticipant* participant : participants_)
    participant->LanguageChanged();
}

void SiteWorkspace::NotifyStructureLoading()
{
  for (SiteParticipant* participant : participants_)
    participant->StructureLoading();
}

void SiteWorkspace::NotifyStructureLoaded(bool complete)
{
  // Set before the participants are told, so a participant that reads StructureShown during the
  // call sees the new value.
  structureShown_ = complete;
  for (SiteParticipant* participant : participants_)
    participant->StructureLoaded(complete);
}

bool SiteWorkspace::ParticipantsMayLeave()
{
  for (SiteParticipant* participant : participants_)
    if (!participant->MayLeave()) return false;
  return true;
}

bool SiteWorkspace::MayLeave()
{
  // The edit guard is asked only after every participant agreed.
  return ParticipantsMayLeave() && edits_->MayLeave();
}

void SiteWorkspace::ReleaseRecords()
{
  // The records still exist while participants run, so they can drop their pointers before Clear
  // frees them.
  for (SiteParticipant* participant : participants_)
    participant->RecordsReleasing();
  registry_->Clear();
  edits_->SetInsertPending(false);
  structureShown_ = false;
}

} // namespace orvex
