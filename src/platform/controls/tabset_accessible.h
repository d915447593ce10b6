// What a screen reader sees of the tab strip: a page tab list whose children
// are the page tabs, one per caption, the selected one marked; each tab's press
// action selects it as a mouse press does.
//
// Nothing is built at start-up: installing the factory only records a function
// pointer, and the list and its tabs are made when an assistive technology
// first asks for them.
#pragma once

namespace platform {

class TTabSet;

// Registers the factory that answers for TTabSet (once per run; later calls do
// nothing).
void InstallTabSetAccessibility();

// Tells an active assistive technology that another tab is selected. Does
// nothing while accessibility is off.
void NotifyTabSetSelection(TTabSet* strip);

}  // namespace platform
