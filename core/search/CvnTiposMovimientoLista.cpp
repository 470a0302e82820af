/*
 * Builds and opens the list of movement types for a kind key, and later turns the rows marked in a
 * grid into a text of codes. CargaTiposMovimiento gets its statement from SentenciaTiposMovimiento
 * and opens it through DMComun. CodigosSeleccionados reads the marked rows by number, then places
 * the cursor and restores the selection.
 */
#include "core/search/CvnTiposMovimientoLista.h"

#include <QItemSelectionModel>
#include <QTableView>
#include <algorithm>

#include "core/datamodule/CvnDMComun.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"

namespace {

bool Perfil002()
{
    return DMComun && DMComun->EsPerfil002();
}

} // namespace

QString SentenciaTiposMovimiento(const QString& codigo, bool perfil002)
{
    // Under profile 002 "VM" filters on V, M and J. "NoM" and "MOV" do not use this helper and get
    // no extra kind.
    auto enLista = [perfil002](QStringList tipos) {
        if (perfil002)
            tipos << "J";
        return " WHERE tipo_de_operacion IN (" + data::QuoteList(tipos) + ")";
    };
    QString condicion;
    QString adicion;
    if (codigo == "VAT") {
        condicion = enLista({"V", "A", "T"});
    } else if (codigo == "VATB") {
        condicion = enLista({"V", "A", "T", "B", "O"});
        // VATB adds one fixed row that does not come from the table; the closing ORDER BY sorts it
        // in with the rest.
        adicion = " UNION ALL  SELECT " + data::Quote("CDO") + "," +
                  data::Quote("CAMBIO DE DOCUMENTO") + "," + data::Quote("") +
                  " tipo_de_operacion";
    } else if (codigo == "VATO") {
        condicion = enLista({"V", "A", "T", "O"});
    } else if (codigo == "VM") {
        condicion = enLista({"V", "M"});
    } else if (codigo == "NoM") {
        condicion = " WHERE tipo_de_operacion <> " + data::Quote("M");
    } else if (codigo == "MOV") {
        condicion = " WHERE tipo_de_operacion = " + data::Quote("M");
    }
    return "SELECT codigo_movimiento,descripcion,tipo_de_operacion FROM movimientos_tipos" +
           condicion + adicion + " ORDER BY codigo_movimiento";
}

void CargaTiposMovimiento(data::Query& consulta, const QString& codigo)
{
    // Without DMComun the query is left as it was.
    if (!DMComun)
        return;
    if (!consulta.GetConnection())
        consulta.SetConnection(DMComun->ADOConnectionCorvanta.get());
    QString error;
    DMComun->AbreConsulta(true, true, consulta, SentenciaTiposMovimiento(codigo, Perfil002()),
                          error);
}

void CodigosSeleccionados(bool comillas, data::DataSet& datos, QString& lista, QTableView& grid)
{
    lista.clear();
    QItemSelectionModel* seleccion = grid.selectionModel();
    QList<int> filas;
    if (seleccion)
        for (const QModelIndex& i : seleccion->selectedRows())
            filas << i.row();
    // Selection order depends on how the user clicked; sorting puts the codes in grid order.
    std::sort(filas.begin(), filas.end());
    const int campo = datos.FieldByName("codigo_movimiento").Index();
    QString primero;
    for (int fila : filas) {
        // A marked row past the end of the data is skipped.
        if (campo < 0 || fila >= datos.RecordCount())
            continue;
        const QString codigo = datos.RowValue(fila, campo).toString();
        if (primero.isEmpty())
            primero = codigo;
        lista += (comillas ? data::Quote(codigo) : codigo) + ",";
    }
    // Moving the cursor makes the grid select its current row: the
    // selection the user made is put back afterwards.
    datos.DisableControls();
    if (!primero.isEmpty())
        datos.Locate("codigo_movimiento", primero);
    else
        datos.First();
    // Controls go back on before the selection is restored, so a change the grid makes on refresh
    // is overwritten.
    datos.EnableControls();
    if (seleccion && grid.model()) {
        QItemSelection s;
        for (int fila : filas) {
            const QModelIndex i = grid.model()->index(fila, 0);
            s.select(i, i);
        }
        seleccion->select(s, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
}

void TextoTodosMovimientos(QString& texto)
{
    texto = Perfil002() ? "Todos menos Canjes de Ventas" : "Todos";
}
