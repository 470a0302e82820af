#pragma once
// Children of a program's work area (QMdiArea).
class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace ui {

// Shows a new child where it is seen whole: at the size its contents ask for
// (fields unscrolled) or the size it gave itself, no larger than the area, and moved back inside when
// the area's placement left part of it below or right of the visible part.
// From then on the frame goes with its child: a child deleted (on its close
// by Esc or "Salir", or otherwise) takes its frame along; a child only hidden
// by its close hides its frame, and showing the child shows it again.
// Ctrl+F4 in the area closes its active child (subject to the child's close).
// Ctrl+Tab (Ctrl+Shift+Tab) turns the pages of the child the focus is in,
// as Ctrl+PgDn (Ctrl+PgUp) does; outside pages it goes to the next child.
void MuestraSubventana(QMdiArea* area, QMdiSubWindow* sub);
// A shown child whose contents grew (rows shown for a choice): its frame
// grows so they show at their size, no larger than the area, as when it
// was opened; it never shrinks. Nothing for a widget outside a work area.
void AjustaSubventana(QWidget* hijo);

} // namespace ui
