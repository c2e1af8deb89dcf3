#pragma once
// Something that lives with the open site beside the node tabs (the templates window, the per-site
// dialogs, the tree itself): the workspace tells it when a site opens and closes, when the
// language changes and when a structure load starts and ends, and asks it before the user leaves
// the site, the language or the loaded structure.

namespace orvex {

class SiteParticipant
{
public:
  virtual ~SiteParticipant() = default;

  // A site was opened and signed in to; its opening steps have run.
  virtual void SiteOpened() {}
  // The open site is being left (another site follows, or the window closes): free what belongs
  // to it.
  virtual void SiteClosed() {}
  // The language selector chose another language (the structure is not loaded yet).
  virtual void LanguageChanged() {}
  // The node records are about to be released: drop every pointer to them and every item or
  // binding made from them.
  virtual void RecordsReleasing() {}
  // A structure load has started and has ended (complete: the tree is shown and a node selected).
  virtual void StructureLoading() {}
  virtual void StructureLoaded(bool complete) { (void)complete; }
  // Asked before the language changes, the structure is loaded again, or the site is changed,
  // closed or left by closing the window; false keeps everything as it is.
  virtual bool MayLeave() { return true; }
};

} // namespace orvex
