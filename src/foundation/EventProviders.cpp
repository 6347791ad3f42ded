// The nine global listener lists.
#include "foundation/EventProviders.h"

namespace EventProviders
{

namespace
{

// Creates the program-wide listener lists and empties them on request. Each listener type gets its
// own instance of this template and so its own static list, built on the first call and returned
// by later ones. The namespace-level references below bind to those lists, and adding, removing
// and raising all go through them.
template <typename Listener>
ListenerList<Listener>& MakeList()
{
    // Deliberately never deleted (see the header): nothing owns the lists.
    static ListenerList<Listener>* const list = new ListenerList<Listener>();
    return *list;
}

}

ListenerList<ButtonEventListener>& ButtonEventListeners = MakeList<ButtonEventListener>();
ListenerList<ButtonArrayEventListener>& ButtonArrayEventListeners = MakeList<ButtonArrayEventListener>();
ListenerList<CaseParsingEventListener>& CaseParsingEventListeners = MakeList<CaseParsingEventListener>();
ListenerList<DialogEventListener>& DialogEventListeners = MakeList<DialogEventListener>();
ListenerList<EvidenceSelectorEventListener>& EvidenceSelectorEventListeners =
    MakeList<EvidenceSelectorEventListener>();
ListenerList<ImageButtonEventListener>& ImageButtonEventListeners = MakeList<ImageButtonEventListener>();
ListenerList<LocationEventListener>& LocationEventListeners = MakeList<LocationEventListener>();
ListenerList<PromptOverlayEventListener>& PromptOverlayEventListeners = MakeList<PromptOverlayEventListener>();
ListenerList<SelectorEventListener>& SelectorEventListeners = MakeList<SelectorEventListener>();

// Clear empties the lists in place, so the references stay bound to the same objects. Listeners
// added before this call are dropped, and a newly added list needs its own line here.
void Initialize()
{
    ButtonEventListeners.Clear();
    ButtonArrayEventListeners.Clear();
    CaseParsingEventListeners.Clear();
    DialogEventListeners.Clear();
    EvidenceSelectorEventListeners.Clear();
    ImageButtonEventListeners.Clear();
    LocationEventListeners.Clear();
    PromptOverlayEventListeners.Clear();
    SelectorEventListeners.Clear();
}

}
