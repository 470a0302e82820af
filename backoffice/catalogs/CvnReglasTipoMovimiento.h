#pragma once
// The rules by which an operation type's kind, print type and code enable,
// disable and set the other settings of the form. Pure: the form hands the
// values its controls show and the values stored in the row, and applies
// what comes back; the same rules run before every save, so a stored row
// always keeps the kind's invariants (no stock effect for S, O, F, C, R;
// cost effect and order origin only for M ...).
#include <QHash>
#include <QString>

struct EstadoControlTipoMov {
    bool habilitado = true;
    bool visible = true;   // only the balance list changes it (kind B)
    QString valor;         // list: the code; check box: "S"/"N"; edit: its text
};

struct EntradaReglasTipoMov {
    QString tipo;          // the operation kind (first letter of the kind list)
    QString codigo;        // the operation code (global documents "FAFD" ...)
    // By column: what the controls show now, and the row's stored values
    // (empty for a new row). The print type is the value of ticket_o_factura.
    QHash<QString, QString> valores;
    QHash<QString, QString> guardados;
    // The associated-tender list shows an entry ("    NINGUNO" included).
    bool pagoAsociadoConEntrada = true;
};

// Every governed control by its column name, with its enabled state and
// value. Columns the rules do not touch keep the value given.
QHash<QString, EstadoControlTipoMov> ReglasTipoMovimiento(const EntradaReglasTipoMov& entrada);

// The four codes of the global documents of the day and month.
bool EsDocumentoGlobal(const QString& codigo);

// The folio series the system numbers itself.
bool EsSerieReservada(const QString& serie);
