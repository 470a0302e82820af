#pragma once
// The view of the kit components of a document line ("Componentes de
// artículos"), shared by the till and the order entry.
// Until this unit is built the routine reports plainly that it is not
// available yet ("Función no disponible todavía: <routine>"), shown.
#include <QString>

// Shows the components of DMComun->DataGridComponentes under the kit id
// idComponente; nothing for an id of 0 or less.
void MuestraComponentesArticulo(int idComponente, const QString& codigo,
                                const QString& descripcion);
