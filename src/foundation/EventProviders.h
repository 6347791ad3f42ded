// The global listener lists, one per listener interface. An event source raises an event by walking its list
// (ListenerList::Raise) and passing itself as the sender; listeners add themselves while active and remove
// themselves when reset or destroyed.
#pragma once

#include "foundation/EventListeners.h"
#include "foundation/ListenerList.h"

#include <type_traits>

namespace EventProviders
{

// The lists exist from the start of the program and are never destroyed, so objects that remove themselves in
// their destructors may do so at any time, even while the process exits.
extern ListenerList<ButtonEventListener>& ButtonEventListeners;
extern ListenerList<ButtonArrayEventListener>& ButtonArrayEventListeners;
extern ListenerList<CaseParsingEventListener>& CaseParsingEventListeners;
extern ListenerList<DialogEventListener>& DialogEventListeners;
extern ListenerList<EvidenceSelectorEventListener>& EvidenceSelectorEventListeners;
extern ListenerList<ImageButtonEventListener>& ImageButtonEventListeners;
extern ListenerList<LocationEventListener>& LocationEventListeners;
extern ListenerList<PromptOverlayEventListener>& PromptOverlayEventListeners;
extern ListenerList<SelectorEventListener>& SelectorEventListeners;

// Empties every list. Called once by game initialisation, before any widget, screen or case exists.
void Initialize();

// A class that implements several interfaces passes `this`; the list picks the interface.
template <typename Listener>
void AddListener(ListenerList<Listener>& list, std::type_identity_t<Listener>* listener)
{
    list.Add(listener);
}

template <typename Listener>
void RemoveListener(ListenerList<Listener>& list, std::type_identity_t<Listener>* listener)
{
    list.Remove(listener);
}

}
