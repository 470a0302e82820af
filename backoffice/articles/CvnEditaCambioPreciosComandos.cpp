// The change editor's commands: apply, labels, suppliers, status, export,
// find and the searches of F2.
#include "backoffice/articles/CvnEditaCambioPrecios.h"
#include "backoffice/articles/CvnEditaCambioPreciosInterno.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "backoffice/articles/CvnDialogosArticulo.h"
#include "backoffice/articles/CvnImprimeCodigoBarras.h"
#include "backoffice/purchasing/CvnLocalizaPedido.h"
#include "backoffice/base/CvnFormasCatalogo.h"
#include "core/articles/CvnAplicaCambioCostos.h"
#include "core/datamodule/CvnCamposCalculados.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaArticulos.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/dialogs/CvnPreguntaSN.h"
#include "core/movements/CvnTransaccion.h"
#include "core/search/CvnBuscaArticulo.h"
#include "core/search/CvnBuscaAtributo.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/search/CvnCatUtilerias.h"
#include "core/search/CvnDelegadoTeclas.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnTiposVenta.h"
#include "core/util/CvnUtilsFechas.h"
#include "exchange/CvnExporta.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Dialect.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"

using namespace cambio;

// --- commands ----------------------------------------------------------------------

void TfrmEditaCambioPrecios::Aplica()
{
    // A successful run sets this flag at its end, so a document applied in this window cannot be
    // applied again from here.
    if (soloLectura_)
        return;
    // a line typed and not left (or left by a click) is saved as a key saves it first
    if (!RevisaPendientesVentana(this))
        return;
    // a line refused for its article, kept as typed, holds the application
    if (!GuardaRenglon(QString(), true, false) && Editando(*QryGridCostos))
        return;
    // The server's clock is read once and serves twice: it decides whether the change is due, and
    // it gives the day passed on as diaPrecio. Both therefore come from the same instant, whatever
    // the workstation's clock says.
    QDateTime ahora;
    DMComun->FechaHoraServidor(ahora);
    // When this holds, the prices are applied together with the costs. Otherwise only the costs
    // are, and the closing message names fecha_ as the date of the prices.
    const bool vencido = CambioVencido(fecha_, ahora);
    if (!PreguntaSN(0, "Desea aplicar estos costos " + QString(vencido ? "y precios " : "") + "a los artículos ?", ui::Answer::Yes))
        return;
    // Set ahead of the right check, so the global already names this document's date and supplier
    // while right 256 is being asked for.
    gDatosAuditoria = FormateaFechaHora(QStringLiteral("dd mmm yyyy hh:mm"), fecha_) + " provedor=" + provedor_;
    if (!TieneDerecho(gUsuario, 256))
        return;
    ActualizaPanelUsuario();
    TAplicacionCambio cambio;
    cambio.sucursal = sucursal_;
    cambio.fechaCambio = fecha_;
    cambio.provedor = provedor_;
    // The document's own branch may be empty and is passed on as it is, but the application needs
    // a real one. With sucursal_ empty and gSucursal "01 ", sucursal stays "" and
    // sucursalAplicacion becomes "01".
    cambio.sucursalAplicacion = sucursal_.isEmpty() ? gSucursal.trimmed() : sucursal_;
    cambio.precios = vencido;
    cambio.marcaTodas = true;
    cambio.diaPrecio = ahora.date();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    const bool ok = AplicaCambioCostos(*DMComun, cambio, error);
    // Restored before either message is shown, so no notice comes up under the wait cursor.
    // Override cursors stack, so each set needs exactly one restore.
    QApplication::restoreOverrideCursor();
    // A failure leaves the window editable, since the locks below are set only after success; the
    // user can correct and apply again.
    if (!ok) {
        MuestraAviso(false, false, error);
        return;
    }
    // Three locks go together: the flag stops the commands that test it, such as Busca and this
    // one, while the dataset and its model refuse edits made through the grid.
    soloLectura_ = true;
    QryGridCostos->SetReadOnly(true);
    DSGridCostos->SetReadOnly(true);
    HabilitaOpciones();
    MuestraAviso(false, false,
                 QStringLiteral("Costos de actualización aplicados.") +
                     (vencido ? QStringLiteral(" Nuevos precios aplicados")
                              : " Precios aplicables hasta el " + FormateaFechaHora(QStringLiteral("dd mmm yyyy hh:mm"), fecha_)));
}

void TfrmEditaCambioPrecios::Etiquetas()
{
    TfrmImprimeCodigoBarras etiquetas(this);
    // With this window as its parent, the flag is what makes the label form a window of its own
    // instead of a widget drawn inside the editor.
    etiquetas.setWindowFlag(Qt::Window);
    if (etiquetas.CargaArticulosEtiquetas(0, QString(), fecha_, QString()))
        ui::RunModal(etiquetas);
}

void TfrmEditaCambioPrecios::ConfiguraProvedor()
{
    data::DataSet& d = *QryGridCostos;
    const QString articulo = Texto(d, "cod_articulo").trimmed();
    if (articulo.isEmpty())
        return;
    MuestraProvedoresArticulo(articulo, Texto(d, "Descripcion"));
    // The dialog may have changed what the calculated fields show of the article. Without emptying
    // the cache, the refresh below could bring back the values read before.
    cache_.clear();
    if (soloLectura_) {
        d.RefreshCalcFields();
        return;
    }
    // On an editable document the line is put in edit and saved again, so it passes the checks
    // with the supplier data as it now is. The first false keeps the line if it is refused.
    d.Edit();
    GuardaRenglon(modoPromocion_, false, false);
    d.RefreshCalcFields();
}

void TfrmEditaCambioPrecios::ModificaEstatus()
{
    const data::DataSet& d = *QryGridCostos;
    if (Texto(d, "cod_articulo").trimmed().isEmpty())
        return;
    QString llave;
    // The status dialog takes one joined key, so an article with attributes is addressed by its
    // exact combination and not by its code alone.
    DMComun->UneLlaveArticulo(Texto(d, "cod_articulo"), Texto(d, "cod_atributo1"), Texto(d, "cod_atributo2"), llave);
    CambiaEstatusArticulo(llave);
}

void TfrmEditaCambioPrecios::ExportaExcel()
{
    // the browser's export asks for 642; the same data leaves here
    if (!TieneDerecho(gUsuario, 642))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    DMComun->RecargaGenerales();
    bool agregar = false, excel = true;
    const QString momento = FormateaFechaHora(QStringLiteral("dd/mm/yyyy hh:nn:ss"), fecha_);
    ExportaCambiosPrecios(momento, momento, provedor_, true, agregar, excel);
    QApplication::restoreOverrideCursor();
}

void TfrmEditaCambioPrecios::Localiza()
{
    // Two searches run in turn, by code and by description. Each sets mensaje before looking and
    // clears it on a hit, so when both were typed the description's outcome is the one told.
    QString codigo, descripcion;
    if (!PideLocalizaArticulo(codigo, descripcion))
        return;
    // A hit moves the cursor to another row, so the line being edited is saved first.
    GuardaRenglon(modoPromocion_, false, false);
    data::DataSet& d = *QryGridCostos;
    // a new line still without its article is not kept to look elsewhere
    if (d.State() == data::DataSetState::Insert && Texto(d, "cod_articulo").trimmed().isEmpty())
        d.Cancel();
    QString mensaje;
    // Reads the rows without moving the cursor and stops at the first match; the same article can
    // have several lines, for example by client group or minimum quantity. Rows count from 0 here
    // but record numbers from 1, so a match at i = 4 goes to record 5. The cursor keeps its
    // column.
    const auto busca = [&](const QString& a, const QString& a1, const QString& a2, bool soloArticulo) {
        for (int i = 0; i < d.RecordCount(); ++i) {
            const QString ra = d.RowValue(i, d.FieldByName("cod_articulo").Index()).toString().trimmed();
            const QString r1 = d.RowValue(i, d.FieldByName("cod_atributo1").Index()).toString().trimmed();
            const QString r2 = d.RowValue(i, d.FieldByName("cod_atributo2").Index()).toString().trimmed();
            if (ra == a && (soloArticulo || (r1 == a1 && r2 == a2))) {
                d.SetRecNo(i + 1);
                IrA(ColumnaActual());
                return true;
            }
        }
        return false;
    };
    if (!codigo.trimmed().isEmpty()) {
        mensaje = "Codigo " + codigo + " no existente en este cambio de precios";
        QString a, a1, a2;
        DMComun->SeparaLlaveArticulo(codigo.trimmed(), a, a1, a2);
        bool hallado = busca(a, a1, a2, false);
        if (!hallado) {
            // The typed code has no line as it stands, so it is resolved as an article code and
            // the resulting key is split again. The exact combination is tried first, then any
            // line of the article.
            double existencia = 0;
            QString llave = codigo.trimmed(), p, f, e;
            if (ValidaArticulo(false, existencia, llave, p, f, e)) {
                DMComun->SeparaLlaveArticulo(llave, a, a1, a2);
                hallado = busca(a, a1, a2, false) || busca(a, a1, a2, true);
            }
        }
        if (hallado)
            mensaje.clear();
    }
    if (!descripcion.trimmed().isEmpty()) {
        mensaje = descripcion + " no existente en este cambio de precios";
        // the typed text only as a bound value
        data::Query q(DMComun->Conexion0());
        // Branch, date and supplier limit the query to this document. The text matches anywhere in
        // the description: "leche" is bound as "%leche%".
        q.SetSQL(Prefijo() + " SELECT cd.cod_articulo FROM cambios_costos_detalle cd, articulos_maestro am" +
                 " WHERE cd.cod_articulo=am.cod_articulo" + " AND cd.sucursal= :sucursal" +
                 " AND cd.fecha_cambio= " + data::QuoteMinute(fecha_) + " AND cd.cod_provedor = :provedor" +
                 " AND am.descripcion_larga like :descripcion");
        q.SetParam(QStringLiteral("sucursal"), sucursal_);
        q.SetParam(QStringLiteral("provedor"), provedor_);
        q.SetParam(QStringLiteral("descripcion"), "%" + descripcion.trimmed() + "%");
        // The query returns only the article code, so the row is looked for without comparing
        // attributes. Only the first article returned is tried.
        if (q.Open() && !q.IsEmpty() && busca(Texto(q, "cod_articulo").trimmed(), QString(), QString(), true))
            mensaje.clear();
    }
    if (!mensaje.isEmpty())
        MuestraAviso(false, false, mensaje);
}

void TfrmEditaCambioPrecios::Busca()
{
    QWidget* foco = focusWidget();
    QString codigo, descripcion;
    // An editable combo gives the focus to its inner line edit, hence the test on the parent as
    // well.
    if (foco == cmbProvedor || (foco && foco->parentWidget() == cmbProvedor)) {
        codigo = PrimeraPalabra(cmbProvedor->currentText());
        if (BuscaCatalogo(0, QString(), QString(), QStringLiteral("Proveedores"), QStringLiteral("provedores_maestro"),
                          codigo, descripcion)) {
            // The code is padded to 7 characters before the name, so "12" is followed by five
            // spaces and PrimeraPalabra can read it back from the text.
            cmbProvedor->setEditText(codigo.trimmed().leftJustified(7) + descripcion.trimmed());
            focusNextChild();
        } else {
            cmbProvedor->showPopup();
        }
        return;
    }
    if (foco == cmbSucursal || (foco && foco->parentWidget() == cmbSucursal)) {
        codigo = PrimeraPalabra(cmbSucursal->currentText());
        if (BuscaCatalogo(0, QString(), QString(), QStringLiteral("Sucursales"), QStringLiteral("sucursales"), codigo,
                          descripcion)) {
            cmbSucursal->setEditText(codigo.trimmed().leftJustified(4) + descripcion.trimmed());
            focusNextChild();
        } else {
            cmbSucursal->showPopup();
        }
        return;
    }
    // An open cell editor is a descendant of the grid, so the search also works while a cell is
    // being typed in.
    if (foco != GridCostos && !GridCostos->isAncestorOf(foco))
        return;
    if (soloLectura_)
        return;
    data::DataSet& d = *QryGridCostos;
    const int c = ColumnaActual();
    // Writes the chosen value and saves the line at once, with promotion mode 'P' (ask). A refused
    // line is kept, as the first false says.
    const auto escribe = [&](const char* campo, const QVariant& valor) {
        if (!Editando(d))
            d.Edit();
        d.FieldByName(QLatin1String(campo)).SetAsVariant(valor);
        GuardaRenglon(QStringLiteral("P"), false, false);
    };
    if (c == cPromocion) {
        codigo = Texto(d, "cod_promocion").trimmed();
        if (BuscaCatalogo(0, QString(), QString(), QStringLiteral("Promociones"), QStringLiteral("promociones"), codigo,
                          descripcion))
            escribe("cod_promocion", codigo.trimmed());
    } else if (c == cGrupo) {
        codigo = Texto(d, "num_grupo_clientes").trimmed();
        if (BuscaCatalogo(0, QString(), QString(), QStringLiteral("Grupos de clientes"), QStringLiteral("clientes_grupos"),
                          codigo, descripcion))
            escribe("num_grupo_clientes", codigo.trimmed().toInt());
    } else if (c == cCliente) {
        codigo = Texto(d, "num_cliente").trimmed();
        if (BuscaCatalogo(gIndiceBusquedaInicialClientes, QString(), QString(), QStringLiteral("Clientes"),
                          QStringLiteral("clientes"), codigo, descripcion))
            escribe("num_cliente", codigo.trimmed().toInt());
    } else if ((c == cAtr1 || c == cAtr2) && !Texto(d, "cod_articulo").trimmed().isEmpty()) {
        QString a1 = Texto(d, "cod_atributo1").trimmed(), a2 = Texto(d, "cod_atributo2").trimmed();
        // Worked out before the search because the dialog receives a1 and may fill it; afterwards
        // the test for empty would fail. When false, the dialog still opens, but its choice is not
        // written.
        const bool atr1Editable = gUsaAtributos && ArticuloUsaAtributo(1) && a1.isEmpty();
        if (BuscaAtributos(Texto(d, "cod_articulo"), Texto(d, "Descripcion"), Texto(d, "ConAtributo1").trimmed(),
                           Texto(d, "ConAtributo2").trimmed(), a1, a2) &&
            atr1Editable) {
            if (!Editando(d))
                d.Edit();
            d.FieldByName("cod_atributo1").SetAsString(a1);
            d.FieldByName("cod_atributo2").SetAsString(a2);
            GuardaRenglon(QStringLiteral("P"), true, true);
        }
    } else if (c == cArticulo && Texto(d, "cod_articulo").trimmed().isEmpty()) {
        codigo = Texto(d, "cod_articulo").trimmed();
        // several articles at once only on a new or the last line
        const bool varios = d.State() == data::DataSetState::Insert || d.RecNo() >= d.RecordCount();
        data::DataSet& elegidos = *DMComun->DataBuscaArticulos;
        // This dataset is shared through DMComun. Closing it first keeps the marks of an earlier
        // search from being taken for this one's.
        if (elegidos.Active())
            elegidos.Close();
        const bool aceptado = BuscaArticulo(varios, codigo);
        QStringList marcados;
        if (varios && elegidos.Active())
            for (elegidos.First(); !elegidos.Eof(); elegidos.Next())
                marcados << elegidos.FieldByName("CodArticulo").AsString().trimmed();
        // A single mark is handled as an ordinary choice below.
        if (marcados.size() > 1) {
            for (int i = 0; i < marcados.size(); ++i) {
                // The first article takes the current line and the others are appended: three
                // marks fill this line and add two. Each is saved before the next Append.
                if (i > 0)
                    d.Append();
                else if (!Editando(d))
                    d.Edit();
                d.FieldByName("cod_articulo").SetAsString(marcados[i]);
                GuardaRenglon(QStringLiteral("P"), false, false);
            }
            // Enter is sent to the grid as if typed, so the last line added is left the usual way.
            // sendEvent returns after delivery, so the event can live on the stack.
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(GridCostos, &enter);
        } else if (aceptado) {
            if (!Editando(d))
                d.Edit();
            d.FieldByName("cod_articulo").SetAsString(codigo.trimmed());
            // Unlike the lines of a multiple choice, this one is removed if refused, and the
            // supplier question may be asked.
            GuardaRenglon(QStringLiteral("P"), true, true);
        }
    }
    GridCostos->setFocus();
}
