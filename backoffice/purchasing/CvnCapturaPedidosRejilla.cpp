// The order window's line grid: columns by mode, colours and the cells that
// take typing, keys, search and locate, F4, F5, F7, the matrix and supplier
// clicks, and a saved order loaded back into it.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "backoffice/articles/CvnDialogosArticulo.h"
#include "backoffice/purchasing/CvnAtributosPedido.h"
#include "backoffice/purchasing/CvnCapturaPedidoManual.h"
#include "backoffice/purchasing/CvnCapturaPedidos.h"
#include "backoffice/purchasing/CvnCargaPedido.h"
#include "backoffice/purchasing/CvnDMPedidos.h"
#include "backoffice/purchasing/CvnDMPedidosInterno.h"
#include "backoffice/purchasing/CvnLocalizaPedido.h"
#include "core/articles/CvnComponentes.h"
#include "core/datamodule/CvnCamposCalculados.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaArticulos.h"
#include "core/datamodule/CvnDMOperaImportacion.h"
#include "core/datamodule/CvnDMOperaParametros.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/dialogs/CvnPreguntaSN.h"
#include "core/search/CvnBuscaArticulo.h"
#include "core/search/CvnDelegadoTeclas.h"
#include "core/search/CvnRejillaBusqueda.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnUtilsFormas.h"
#include "core/util/CvnUtilsFormatos.h"
#include "core/util/CvnUtilsValida.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/data/TypedCell.h"
#include "platform/ui/FieldKeys.h"

using namespace pedidos;

namespace {

const QStringList kCampos{"Codigo",      "Descripcion",         "Existencia",
                          "Cantidad",    "Precio",              "Total",
                          "CantidadRecibeSurte", "TipoUnidades", "CantidadSinCargo"};

const QColor kCielo{0xA6, 0xCA, 0xF0};
const QColor kGris{0x80, 0x80, 0x80};

// Colours of a line and the cells that take typing; the keys of an open
// editor that end a line go to the window's key handling after the cell's
// value is written. A cell left any other way (a click, the focus going
// elsewhere) is checked by the grids' common delegate once it is let go.
class TDelegadoPedido final : public TDelegadoTeclas {
public:
    TDelegadoPedido(TfrmCapturaPedidos& forma, TDMPedidos& p)
        : TDelegadoTeclas(forma.GridPedidos), forma_(forma), p_(p)
    {
    }

    QWidget* createEditor(QWidget* padre, const QStyleOptionViewItem& opcion,
                          const QModelIndex& indice) const override
    {
        if (!forma_.EditableCampo(indice.row(), forma_.CampoColumna(indice.column())))
            return nullptr;
        return TDelegadoTeclas::createEditor(padre, opcion, indice);
    }

    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        // a command's key (F10, F3 ...) acts on what the cell shows: its value
        // is written and the line checked before the command is looked up, so
        // that F10 is enabled by a typed change and saves it
        if (evento->type() == QEvent::ShortcutOverride) {
            auto* editor = qobject_cast<QWidget*>(objeto);
            const QKeySequence tecla(static_cast<QKeyEvent*>(evento)->keyCombination());
            const QList<QAction*> acciones = forma_.actions();
            if (editor && std::any_of(acciones.begin(), acciones.end(), [&](QAction* a) {
                    return a->shortcut() == tecla;
                })) {
                // a refused cell or line has said why: the command waits
                if (data::CommitTypedCell(forma_.GridPedidos, editor) && forma_.TerminaCeldaAbierta()) {
                    evento->ignore();
                } else {
                    evento->accept();
                    ui::HoldCommand(*static_cast<QKeyEvent*>(evento));
                }
                return true;
            }
        }
        if (evento->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(evento);
            auto* editor = qobject_cast<QWidget*>(objeto);
            if (editor && (EsTeclaDeRenglon(k->key()) || k->key() == Qt::Key_Escape)) {
                const int tecla = k->key();
                const Qt::KeyboardModifiers mods = k->modifiers();
                if (tecla == Qt::Key_Escape) {
                    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                    return true;
                }
                // a refused text keeps the key from moving past it
                if (data::CommitTypedCell(forma_.GridPedidos, editor))
                    forma_.GridPedidosKeyDown(tecla, mods);
                return true;
            }
        }
        return TDelegadoTeclas::eventFilter(objeto, evento);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* opcion, const QModelIndex& indice) const override
    {
        TDelegadoTeclas::initStyleOption(opcion, indice);
        const data::DataSet& g = *p_.DataGridPedido;
        const int fila = indice.row();
        if (fila < 0 || fila >= g.RecordCount())
            return;
        auto v = [&](const char* campo) {
            return g.RowValue(fila, g.FieldByName(QLatin1String(campo)).Index());
        };
        const QString campo = forma_.CampoColumna(indice.column());
        const bool abierto = p_.EstatusPedido.trimmed() != QLatin1String("C");
        QColor fondo, texto;
        if (abierto && v("Id_componente").toInt() > 0 && campo == QLatin1String("Descripcion"))
            fondo = Qt::yellow;
        if (!abierto)
            texto = kGris;
        if (gModoEdicion == QLatin1Char('R') && v("CantidadRecibeSurte").toDouble() > 0) {
            const double recibida = v("CantidadRecibeSurte").toDouble();
            const double pedida = v("Cantidad").toDouble();
            if (recibida < pedida)
                texto = Qt::red;
            else if (recibida > pedida)
                texto = Qt::blue;
        }
        if (campo == QLatin1String("Codigo"))
            fondo = ColorPorLetra(v("EstatusProvedor").toString().trimmed(), fondo);
        if (v("IdAtributo").toInt() > 0 &&
            (campo == QLatin1String("Cantidad") || campo == QLatin1String("CantidadRecibeSurte")))
            fondo = kCielo;
        if (campo == QLatin1String("Precio") && !v("ProvedorMasBarato").toString().trimmed().isEmpty())
            fondo = Qt::yellow;
        if (campo == QLatin1String("Descripcion") &&
            v("ProvedorSurteArticulo").toString().trimmed() == QLatin1String("N"))
            texto = Qt::red;
        if (fondo.isValid())
            opcion->backgroundBrush = fondo;
        if (texto.isValid())
            opcion->palette.setColor(QPalette::Text, texto);
    }

private:
    TfrmCapturaPedidos& forma_;
    TDMPedidos& p_;
};

QString FormatoCantidad()
{
    return General("hay_articulos_usan_bascula") == QLatin1String("S") ? QStringLiteral("#,##0.000")
                                                                        : QStringLiteral("#,##0");
}

} // namespace

// --- columns -------------------------------------------------------------------------------------

int TfrmCapturaPedidos::Columna(const QString& campo) const
{
    return int(kCampos.indexOf(campo));
}

QString TfrmCapturaPedidos::CampoColumna(int columna) const
{
    return columna >= 0 && columna < kCampos.size() ? kCampos[columna] : QString();
}

void TfrmCapturaPedidos::TitulosMoneda()
{
    if (!modelo_)
        return;
    const QString moneda = p_.MonedaPedido.trimmed();
    const bool recibe = gModoEdicion == QLatin1Char('R');
    const bool salida = Txt(*DMComun->DataTipoMov, "tipo_movim").trimmed() == QLatin1String("S");
    auto columna = [](const char* campo, const QString& titulo, int ancho, const QString& formato,
                      bool soloLectura, Qt::Alignment alineacion = {}) {
        data::DataSetModel::Column c;
        c.field = QLatin1String(campo);
        c.title = titulo;
        c.width = ancho;
        c.format = formato;
        c.readOnly = soloLectura;
        c.alignment = alineacion;
        return c;
    };
    const QString cantidad = FormatoCantidad();
    const QString importe = QStringLiteral("#,##0.00");
    modelo_->SetColumns(
        {columna("Codigo", QString::fromUtf8("Código Artículo"), 20, {}, false),
         columna("Descripcion", QString::fromUtf8("Descripción"), 60, {}, true),
         columna("Existencia", QStringLiteral("Existencia"), 9, cantidad, true),
         columna("Cantidad", QStringLiteral("C.Pedida"), 0, cantidad, false),
         columna("Precio", ("Costo " + moneda).trimmed(), 10, importe, false),
         columna("Total", ("Total " + moneda).trimmed(), 11, importe, true),
         columna("CantidadRecibeSurte",
                 recibe && salida ? QStringLiteral("C.Surtida") : QStringLiteral("C.Recibida"), 10,
                 cantidad, false),
         columna("TipoUnidades", QStringLiteral("T.Udes."), 0, {}, true, Qt::AlignRight),
         columna("CantidadSinCargo", QString::fromUtf8("Grátis"), 0, cantidad, false)});
    grbTotal->setTitle(("TOTAL " + moneda).trimmed());
}

void TfrmCapturaPedidos::ColumnasOperacion()
{
    if (!modelo_) {
        modelo_ = new data::DataSetModel(p_.DataGridPedido.get(), this);
        modelo_->SetReadOnly(false);
        TitulosMoneda();
        modelo_->AttachView(GridPedidos);
        delegado_ = new TDelegadoPedido(*this, p_);
        // a cell left by a click or by the focus going elsewhere is checked
        // as the keys check it, on its own line
        delegado_->RevisaAlSalir(
            [this](const QModelIndex& celda, const QVariant&) { return RevisaCeldaDejada(celda); });
        GridPedidos->setItemDelegate(delegado_);
        GridPedidos->setEditTriggers(QAbstractItemView::AnyKeyPressed |
                                     QAbstractItemView::DoubleClicked |
                                     QAbstractItemView::EditKeyPressed);
        GridPedidos->setSelectionMode(QAbstractItemView::SingleSelection);
        GridPedidos->setTabKeyNavigation(false);
        GridPedidos->horizontalHeader()->setSectionsClickable(true);
        // the description takes the width the other columns leave
        GridPedidos->horizontalHeader()->setSectionResizeMode(Columna("Descripcion"),
                                                              QHeaderView::Stretch);
        GridPedidos->horizontalHeader()->setStyleSheet(
            QStringLiteral("QHeaderView::section { background-color: #A6CAF0; }"));
        connect(GridPedidos->horizontalHeader(), &QHeaderView::sectionClicked, this,
                [this](int columna) { GridPedidosTitleClick(columna); });
        connect(GridPedidos, &QTableView::clicked, this,
                [this](const QModelIndex& i) { GridPedidosCellClick(i.column()); });
    } else {
        TitulosMoneda();
    }
    const data::DataSet& t = *DMComun->DataTipoMov;
    const bool sinCostosTipo = Txt(t, "afecta_costos").trimmed() == QLatin1String("N");
    const bool salida = Txt(t, "tipo_movim").trimmed() == QLatin1String("S");
    bool ocultaCostos = false, recibe = false, sinCargo = false;
    if (gModoEdicion == QLatin1Char('R')) {
        recibe = true;
        sinCargo = gEsFarmacia;
        ocultaCostos = General(salida ? "muestra_costos_pedido_surte" : "muestra_costos_pedido_recibe") ==
                           QLatin1String("N") ||
                       sinCostosTipo;
        grpNumRecibeSurte->setTitle(salida ? QStringLiteral("Tot. Surtidos")
                                           : QStringLiteral("Tot. Recibidos"));
    } else {
        ocultaCostos = General("muestra_costos_pedido_elabora") == QLatin1String("N") || sinCostosTipo;
    }
    GridPedidos->setColumnHidden(Columna("Precio"), ocultaCostos);
    GridPedidos->setColumnHidden(Columna("Total"), ocultaCostos);
    GridPedidos->setColumnHidden(Columna("CantidadRecibeSurte"), !recibe);
    GridPedidos->setColumnHidden(Columna("CantidadSinCargo"), !sinCargo);
}

bool TfrmCapturaPedidos::EditableCampo(int fila, const QString& campo) const
{
    const data::DataSet& g = *p_.DataGridPedido;
    if (SoloLectura || p_.EstatusPedido.trimmed() == QLatin1String("C") || !GridPedidos->isEnabled() ||
        fila < 0 || fila >= g.RecordCount())
        return false;
    auto v = [&](const char* c) { return g.RowValue(fila, g.FieldByName(QLatin1String(c)).Index()); };
    const bool recibe = gModoEdicion == QLatin1Char('R');
    const bool conAtributos = v("ConAtributos").toBool() && !v("Codigo").toString().trimmed().isEmpty();
    if (campo == QLatin1String("Codigo"))
        return !recibe && v("Codigo").toString().trimmed().isEmpty();
    if (campo == QLatin1String("Cantidad"))
        return !recibe && !conAtributos && !v("Codigo").toString().trimmed().isEmpty();
    if (campo == QLatin1String("CantidadRecibeSurte") || campo == QLatin1String("CantidadSinCargo"))
        return recibe && !conAtributos;
    if (campo == QLatin1String("Precio"))
        return true;
    return false;
}

// --- entering and leaving -----------------------------------------------------------------------

void TfrmCapturaPedidos::GridPedidosEnter()
{
    if (!PuedeIniciarOperacion()) {
        EstadoEncabezado();
        return;
    }
    enRejilla_ = true;
    // entered by a cell's editor (a refused text opened again): the cell and
    // what was typed in it stay; the titles are redrawn, and the cursor
    // moved, only from the grid itself
    const QWidget* foco = QApplication::focusWidget();
    const bool enCelda = foco && foco != GridPedidos && GridPedidos->isAncestorOf(foco);
    const data::DataSet& t = *DMComun->DataTipoMov;
    bool drogueros = false;
    if (!p_.CodProvedor.trimmed().isEmpty() &&
        BuscaImportacionFarmacias(p_.CodProvedor.trimmed(), QString(), QString())) {
        data::DataSet& f = *DMComun->DataFarmacias;
        f.First();
        drogueros = Txt(f, "mayorista").trimmed() == QLatin1String("DROGUEROS");
    }
    p_.AgrupaArticulos = Txt(t, "agrupar_articulos").trimmed() == QLatin1String("S") || drogueros;
    if (!enCelda)
        TitulosMoneda();
    data::DataSet& g = *p_.DataGridPedido;
    const QChar modo = gModoEdicion;
    const bool cerrado = !Abierto() || SoloLectura;
    const bool entrada = TipoMovim() == QLatin1String("E");
    if (!cerrado && !enCelda) {
        if (!g.IsEmpty())
            g.Last();
        else if (modo != QLatin1Char('R'))
            AgregaRenglon();
        EnfocaCelda(QStringLiteral("Codigo"));
    }
    const bool propia = SucursalPedido == gSucursal.trimmed() && !SoloLectura;
    if (cerrado) {
        HabilitaEncabezado(false);
        mnuBusca->setEnabled(false);
        mnuEliminaRenglon->setEnabled(false);
        mnuGuardar->setEnabled(false);
        for (QAction* a : {mnuImprimir, mnuEtiquetas, mnuExportaPedido})
            a->setEnabled(p_.IdPedidoActual > 0);
        mnuExportarFarmacias->setVisible(gEsFarmacia && entrada && !g.IsEmpty());
        mnuAfectar->setEnabled(modo == QLatin1Char('R') && propia);
    } else if (modo == QLatin1Char('R')) {
        mnuEliminaRenglon->setEnabled(false);
        mnuAfectar->setEnabled(propia);
        for (QAction* a : {mnuRecibeTodo, mnuCaptura})
            a->setEnabled(true);
        for (QAction* a : {mnuImprimir, mnuEtiquetas, mnuExportaPedido})
            a->setEnabled(p_.IdPedidoActual > 0 && !EncabezadoModificado());
        mnuExportarFarmacias->setVisible(gEsFarmacia && entrada && !g.IsEmpty());
        if (!enCelda)
            EnfocaCelda(QStringLiteral("CantidadRecibeSurte"));
    } else {
        mnuEliminaRenglon->setEnabled(true);
        mnuSugiere->setEnabled(true);
        mnuOfertasFarmacias->setVisible(gEsFarmacia && entrada);
        for (QAction* a : {mnuConfiguraProvedor, mnuModificaTipoUdes, mnuModificaEstatus})
            a->setEnabled(true);
    }
}

void TfrmCapturaPedidos::GridPedidosExit()
{
    enRejilla_ = false;
    for (QAction* a : {mnuSugiere, mnuConfiguraProvedor, mnuModificaTipoUdes, mnuModificaEstatus})
        a->setEnabled(false);
    for (QAction* a : {mnuOfertasFarmacias, mnuExportarFarmacias, mnuImportarFarmacias})
        a->setVisible(false);
}

bool TfrmCapturaPedidos::EnRejilla() const
{
    return GridPedidos->hasFocus() || GridPedidos->isAncestorOf(QApplication::focusWidget());
}

void TfrmCapturaPedidos::EnfocaCelda(const QString& campo)
{
    if (!modelo_)
        return;
    const data::DataSet& g = *p_.DataGridPedido;
    const int fila = std::max(0, g.RecNo() - 1);
    GridPedidos->setCurrentIndex(modelo_->index(fila, Columna(campo)));
}

void TfrmCapturaPedidos::AgregaRenglon()
{
    p_.NuevoRenglonPedido();
    p_.DataGridPedido->Post();
    p_.DataGridPedido->Last();
    EnfocaCelda(QStringLiteral("Codigo"));
}

bool TfrmCapturaPedidos::TerminaCeldaAbierta()
{
    // the cell just written is pending: its check, then the line's
    bool ok = !delegado_ || delegado_->RevisaPendientes();
    if (ok)
        ok = ValidaRenglonActual(0);
    if (ok)
        ActualizaBotones();
    GridPedidos->viewport()->update();
    return ok;
}

bool TfrmCapturaPedidos::TerminaPendientes()
{
    // a cell still open (the save's button clicked) is written first
    if (delegado_ && modelo_) {
        const QModelIndex actual = GridPedidos->currentIndex();
        QWidget* editor = actual.isValid() ? GridPedidos->indexWidget(actual) : nullptr;
        if (editor && !data::CommitTypedCell(GridPedidos, editor))
            return false;
    }
    if (!delegado_ || !delegado_->HayPendientes())
        return true;
    const bool ok = delegado_->RevisaPendientes();
    ActualizaBotones();
    return ok;
}

bool TfrmCapturaPedidos::TienePendientes() const
{
    return delegado_ && delegado_->HayPendientes();
}

bool TfrmCapturaPedidos::RevisaCeldaDejada(const QModelIndex& celda)
{
    // a window the line's own check opened lets the grid's turn come: that
    // check covers its line; another line's waits until it is over
    if (filaEnRevision_ >= 0) {
        if (celda.row() != filaEnRevision_)
            QTimer::singleShot(0, this, [this, c = QPersistentModelIndex(celda)] {
                if (c.isValid())
                    RevisaCeldaDejada(c);
            });
        return true;
    }
    data::DataSet& g = *p_.DataGridPedido;
    const QString campo = CampoColumna(celda.column());
    const QModelIndex actual = GridPedidos->currentIndex();
    const bool ok = RevisaFilaDejada(g, celda.row(), [this, &campo] { return RevisaRenglon(campo); });
    // back on the cell the user went to
    if (ok && actual.isValid() && actual.row() == g.RecNo() - 1 && GridPedidos->currentIndex() != actual)
        GridPedidos->setCurrentIndex(actual);
    ActualizaBotones();
    GridPedidos->viewport()->update();
    return ok;
}

bool TfrmCapturaPedidos::RevisaRenglon(const QString& campo)
{
    data::DataSet& g = *p_.DataGridPedido;
    const int antes = filaEnRevision_;
    filaEnRevision_ = g.RecNo() - 1;
    bool ok = ValidaRenglonActual(0);
    // a code left this way is ordered once, as Enter on it would (a line of
    // nothing is not stored)
    QString codigo, a1, a2;
    DMComun->SeparaLlaveArticulo(Txt(g, "Codigo").trimmed(), codigo, a1, a2);
    if (ok && gModoEdicion != QLatin1Char('R') && !codigo.isEmpty() && Num(g, "Cantidad") == 0 &&
        campo == QLatin1String("Codigo") && !(Ent(g, "IdAtributo") > 0 && a2.isEmpty())) {
        g.Edit();
        Fija(g, "Cantidad", 1.0);
        g.Post();
        ok = p_.ValidaRenglonPedido(false, true, true, 0);
        LineasModificadas = LineasModificadas || ok;
    }
    filaEnRevision_ = antes;
    return ok;
}

bool TfrmCapturaPedidos::ValidaRenglonActual(int modoAtributos)
{
    data::DataSet& g = *p_.DataGridPedido;
    const int antes = filaEnRevision_;
    filaEnRevision_ = g.RecNo() - 1;
    const bool ok = p_.ValidaRenglonPedido(true, true, true, modoAtributos);
    filaEnRevision_ = antes;
    if (ok && p_.RenglonModificado)
        LineasModificadas = true;
    return ok;
}

// --- keys ------------------------------------------------------------------------------------------

bool TfrmCapturaPedidos::GridPedidosKeyDown(int tecla, Qt::KeyboardModifiers mods)
{
    data::DataSet& g = *p_.DataGridPedido;
    const bool shift = mods & Qt::ShiftModifier, ctrl = mods & Qt::ControlModifier;
    if (tecla == Qt::Key_Insert || ((shift || ctrl) && tecla == Qt::Key_Delete))
        return true;
    const bool recibe = gModoEdicion == QLatin1Char('R');
    const bool editable = Abierto() && !SoloLectura;
    if (tecla == Qt::Key_F12 || tecla == Qt::Key_F11) {
        const QString tipoOperacion = Txt(*DMComun->DataTipoMov, "tipo_de_operacion").trimmed();
        if (!editable || g.IsEmpty() || tipoOperacion.startsWith(QLatin1Char('F')) ||
            tipoOperacion.startsWith(QLatin1Char('T')))
            return true;
        const char* campo = recibe ? "CantidadRecibeSurte" : "Cantidad";
        const double q = Num(g, campo);
        const double maxima = DMComun->DataGenerales->FieldByName("cantidad_maxima").AsFloat();
        const double minima = DMComun->DataGenerales->FieldByName("cantidad_minima").AsFloat();
        if ((tecla == Qt::Key_F12 && maxima > q) || (tecla == Qt::Key_F11 && minima < q)) {
            g.Edit();
            Fija(g, campo, q + (tecla == Qt::Key_F12 ? 1 : -1));
            g.Post();
            ValidaRenglonActual(0);
            ActualizaBotones();
        }
        return true;
    }
    if (tecla == Qt::Key_Down && !g.IsEmpty() && Txt(g, "Codigo").trimmed().isEmpty())
        return true;
    if (tecla == Qt::Key_Escape) {
        TerminaOperacion();
        return true;
    }
    if (!EsTeclaDeRenglon(tecla) || g.IsEmpty())
        return false;
    const QString campo = CampoColumna(GridPedidos->currentIndex().column());
    if (editable) {
        int modoMatriz = 0;
        QString codigo, a1, a2, error;
        DMComun->SeparaLlaveArticulo(Txt(g, "Codigo").trimmed(), codigo, a1, a2);
        const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
        if (gUsaAtributos && enter &&
            (campo == QLatin1String("Cantidad") || campo == QLatin1String("CantidadRecibeSurte")) &&
            !codigo.isEmpty() && DMComun->LocalizaArticulo(codigo, QString(), QString(), error)) {
            const data::DataSet& art = *DMComun->DataArticulos;
            if (Ent(g, "IdAtributo") >= 1 || !Txt(art, "cod_subcate1").trimmed().isEmpty() ||
                !Txt(art, "cod_subcate2").trimmed().isEmpty())
                modoMatriz = recibe ? 2 : 1;
        }
        if (!ValidaRenglonActual(modoMatriz)) {
            GridPedidos->viewport()->update();
            return true;
        }
        ActualizaBotones();
        GridPedidos->viewport()->update();
        if (tecla != Qt::Key_Up && Txt(g, "Codigo").trimmed().isEmpty() && tecla != Qt::Key_Tab)
            return true;
    }
    if (tecla == Qt::Key_Tab) {
        focusNextChild();
        return true;
    }
    if (tecla == Qt::Key_Down || tecla == Qt::Key_Up)
        return false;
    const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
    const bool ultimo = g.RecNo() >= g.RecordCount();
    if (!ultimo || !editable) {
        if (!enter)
            return false;
        if (!ultimo) {
            g.Next();
            // a line without its article yet takes its code first: its
            // quantity takes no typing before it
            const bool sinPrecio = GridPedidos->isColumnHidden(Columna("Precio"));
            const bool sinCodigo = Txt(g, "Codigo").trimmed().isEmpty();
            EnfocaCelda(campo == QLatin1String("Cantidad") && (sinPrecio || sinCodigo) ? QStringLiteral("Codigo")
                                                                                        : campo);
        }
        return true;
    }
    g.CheckBrowseMode();
    if (recibe) {
        EnfocaCelda(QStringLiteral("CantidadRecibeSurte"));
        return true;
    }
    if (Txt(g, "Codigo").trimmed().isEmpty())
        return true;
    const bool nuevaLinea = Txt(*DMComun->DataTipoMov, "pide_codigo_barras").trimmed() != QLatin1String("C");
    if (campo == QLatin1String("Codigo")) {
        EnfocaCelda(QStringLiteral("Cantidad"));
        if (Num(g, "Cantidad") == 0) {
            QString codigo, a1, a2;
            DMComun->SeparaLlaveArticulo(Txt(g, "Codigo").trimmed(), codigo, a1, a2);
            if (!(Ent(g, "IdAtributo") > 0 && a2.isEmpty())) {
                g.Edit();
                Fija(g, "Cantidad", 1.0);
                g.Post();
                if (!p_.ValidaRenglonPedido(false, true, true, 0))
                    return true;
                LineasModificadas = true;
                ActualizaBotones();
            }
        }
        if (nuevaLinea)
            AgregaRenglon();
        return true;
    }
    if (campo == QLatin1String("Cantidad")) {
        if (General("muestra_costos_pedido_elabora") == QLatin1String("S") &&
            !GridPedidos->isColumnHidden(Columna("Precio"))) {
            EnfocaCelda(QStringLiteral("Precio"));
        } else {
            AgregaRenglon();
        }
        return true;
    }
    if (campo == QLatin1String("Precio"))
        AgregaRenglon();
    return true;
}

// --- clicks --------------------------------------------------------------------------------------

void TfrmCapturaPedidos::GridPedidosCellClick(int columna)
{
    data::DataSet& g = *p_.DataGridPedido;
    if (g.IsEmpty())
        return;
    const QString campo = CampoColumna(columna);
    const QString llave = Txt(g, "Codigo").trimmed();
    if (campo == QLatin1String("Precio")) {
        MuestraComponentesArticulo(Ent(g, "Id_componente"), llave, Txt(g, "Descripcion").trimmed());
    } else if (campo == QLatin1String("Total") && !Txt(g, "ProvedorMasBarato").trimmed().isEmpty()) {
        if (PreguntaSN(0, "El Provedor " + Txt(g, "ProvedorMasBarato").trimmed() + "\r\n" +
                              QString::fromUtf8(" tiene registrado un costo más bajo. Desea ver "
                                                "los provedores ?"), ui::Answer::Yes))
            ConfiguraProvedor();
    } else if ((campo == QLatin1String("Codigo") || campo == QLatin1String("Cantidad") ||
                campo == QLatin1String("CantidadRecibeSurte")) &&
               Ent(g, "IdAtributo") > 0) {
        QString codigo, a1, a2, error;
        DMComun->SeparaLlaveArticulo(llave, codigo, a1, a2);
        if (!DMComun->LocalizaArticulo(codigo, QString(), QString(), error))
            return;
        const data::DataSet& art = *DMComun->DataArticulos;
        double pedida = Num(g, "Cantidad"), recibida = Num(g, "CantidadRecibeSurte");
        if (CapturaAtributosPedido(codigo, Txt(art, "cod_subcate1"), Txt(art, "cod_subcate2"),
                                   gModoEdicion == QLatin1Char('R') ? 2 : 1, pedida, recibida) &&
            Abierto() && !SoloLectura) {
            g.Edit();
            Fija(g, "Cantidad", pedida);
            Fija(g, "CantidadPrevia", pedida);
            Fija(g, "CantidadRecibeSurte", recibida);
            Fija(g, "CantidadRecibeSurtePrevia", recibida);
            g.Post();
            LineasModificadas = true;
            ActualizaBotones();
        }
    }
}

void TfrmCapturaPedidos::GridPedidosTitleClick(int columna)
{
    ordenRejilla_ = ordenRejilla_ == QLatin1String(" DESC") ? QStringLiteral(" ASC")
                                                            : QStringLiteral(" DESC");
    const QString campo = CampoColumna(columna);
    if (campo.isEmpty())
        return;
    p_.DataGridPedido->CheckBrowseMode();
    p_.DataGridPedido->SetSort(campo + ordenRejilla_);
}

// --- search and locate -------------------------------------------------------------------------

void TfrmCapturaPedidos::BuscaArticuloRejilla()
{
    data::DataSet& g = *p_.DataGridPedido;
    if (!Abierto() || SoloLectura || !GridPedidos->isEnabled())
        return;
    CierraPuertoBusqueda(ComPortAnyPlaceIBM, esperaScaner_);
    const bool codigoEditable = EditableCampo(std::max(0, g.RecNo() - 1), QStringLiteral("Codigo"));
    const bool varios = g.IsEmpty() || (codigoEditable && g.RecNo() >= g.RecordCount());
    QString codigo = Txt(g, "Codigo").trimmed();
    const bool elegido = BuscaArticulo(varios, codigo);
    if (esperaScaner_)
        AbrePuertoBusqueda(this, ComPortAnyPlaceIBM, esperaScaner_);
    if (!elegido)
        return;
    data::DataSet& elegidos = *DMComun->DataBuscaArticulos;
    if (!codigoEditable && !g.IsEmpty()) {
        double existencia = 0;
        QString promocion, fija, mensaje;
        if (!ValidaArticulo(false, existencia, codigo, promocion, fija, mensaje) && !mensaje.isEmpty())
            MuestraAviso(false, false, mensaje);
        return;
    }
    if (g.IsEmpty())
        AgregaRenglon();
    if (varios && elegidos.Active() && elegidos.RecordCount() > 1) {
        QStringList codigos;
        for (elegidos.First(); !elegidos.Eof(); elegidos.Next())
            codigos << Txt(elegidos, "CodArticulo").trimmed();
        bool primero = true;
        for (const QString& c : codigos) {
            if (!primero)
                p_.NuevoRenglonPedido();
            else
                g.Edit();
            primero = false;
            Fija(g, "Cantidad", 0.0);
            Fija(g, "CantidadPrevia", 0.0);
            Fija(g, "CodigoPrevio", QString());
            Fija(g, "Codigo", c);
            g.Post();
            if (ValidaRenglonActual(0))
                continue;
            QString error;
            p_.BorraAtributosPedido(Ent(g, "IdAtributo"), error);
            g.Delete();
        }
        elegidos.EmptyDataSet();
    } else {
        g.Edit();
        Fija(g, "Codigo", codigo);
        g.Post();
    }
    g.Last();
    EnfocaCelda(QStringLiteral("Codigo"));
    GridPedidos->setFocus();
    GridPedidosKeyDown(Qt::Key_Return, Qt::NoModifier);
}

void TfrmCapturaPedidos::LocalizaRenglon()
{
    QString codigo, nombre;
    if (!PideLocalizaArticulo(codigo, nombre))
        return;
    data::DataSet& g = *p_.DataGridPedido;
    g.CheckBrowseMode();
    const int cod = g.FieldByName("Codigo").Index();
    const int des = g.FieldByName("Descripcion").Index();
    auto busca = [&](int campo, const QString& texto) {
        for (int i = 0; i < g.RecordCount(); ++i)
            if (g.RowValue(i, campo).toString().trimmed().startsWith(texto.trimmed(),
                                                                     // mayúsculas: búsqueda por el principio de lo tecleado, no una llave
                                                                     Qt::CaseInsensitive)) {
                g.SetRecNo(i + 1);
                return true;
            }
        return false;
    };
    QString mensaje;
    if (!codigo.trimmed().isEmpty() && !busca(cod, codigo))
        mensaje = "Codigo " + codigo.trimmed() + " no existente en este pedido";
    if (!nombre.trimmed().isEmpty() && !busca(des, nombre))
        mensaje = nombre.trimmed() + " no existente en este pedido";
    if (!mensaje.isEmpty())
        MuestraAviso(false, false, mensaje);
    EnfocaCelda(QStringLiteral("Codigo"));
}

// --- F4, F7, F5 -------------------------------------------------------------------------------------

void TfrmCapturaPedidos::EliminaRenglon()
{
    if (gModoEdicion == QLatin1Char('R') || !Abierto() || SoloLectura)
        return;
    data::DataSet& g = *p_.DataGridPedido;
    g.CheckBrowseMode();
    if (g.IsEmpty()) {
        AgregaRenglon();
        return;
    }
    QString error;
    if (!p_.BorraAtributosPedido(Ent(g, "IdAtributo"), error)) {
        MuestraAviso(false, true, error);
        return;
    }
    const int grupo = Ent(g, "Id_componente");
    if (grupo > 0)
        p_.BorraComponentesRenglon(grupo);
    g.Delete();
    LineasModificadas = true;
    p_.TotalizaActivo = true;
    p_.CalculaSubtotalPedido();
    p_.CalculaTotalPedido();
    ActualizaBotones();
}

void TfrmCapturaPedidos::RecibeTodo()
{
    if (gModoEdicion != QLatin1Char('R') || !Abierto() || SoloLectura)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    data::DataSet& g = *p_.DataGridPedido;
    data::DataSet& a = *p_.DataAtributosPedido;
    g.CheckBrowseMode();
    p_.TotalizaActivo = false;
    p_.DataGridPedido->DisableControls();
    for (g.First(); !g.Eof(); g.Next()) {
        if (Txt(g, "Codigo").trimmed().isEmpty())
            continue;
        double q = Num(g, "Cantidad");
        QString codigo, a1, a2;
        DMComun->SeparaLlaveArticulo(Txt(g, "Codigo").trimmed(), codigo, a1, a2);
        // the cells of a matrix line start at what they ordered, in memory
        // until the save writes them; the matrix then asks what arrived of
        // each, and the line takes their total (left as ordered when it is
        // closed without saving)
        const QList<int> filas = p_.RenglonesAtributos(Ent(g, "IdAtributo"), codigo);
        for (int i : filas) {
            a.SetRecNo(i + 1);
            a.Edit();
            Fija(a, "cantidad_recibe_surte", Num(a, "cantidad_pedida"));
            a.Post();
        }
        QString error;
        if (!filas.isEmpty() && DMComun->LocalizaArticulo(codigo, QString(), QString(), error)) {
            const data::DataSet& art = *DMComun->DataArticulos;
            const int renglon = g.RecNo();
            double pedida = q, recibida = q;
            QApplication::restoreOverrideCursor();
            if (CapturaAtributosPedido(codigo, Txt(art, "cod_subcate1"), Txt(art, "cod_subcate2"), 2, pedida,
                                       recibida)) {
                q = recibida;
                LineasModificadas = true;
            }
            QApplication::setOverrideCursor(Qt::WaitCursor);
            g.SetRecNo(renglon);
        }
        if (Num(g, "Cantidad") != Num(g, "CantidadRecibeSurte"))
            LineasModificadas = true;
        g.Edit();
        Fija(g, "CantidadRecibeSurte", q);
        Fija(g, "CantidadRecibeSurtePrevia", q);
        Fija(g, "Total", p_.CalculaTotalRenglonPedido());
        g.Post();
        const int grupo = Ent(g, "Id_componente");
        if (TieneComponentes(Txt(g, "Tiene_componentes")) && grupo > 0) {
            const int contador = p_.ContadorComponentes;
            p_.BorraComponentesRenglon(grupo);
            p_.ContadorComponentes = grupo;
            p_.CargaComponentesRenglon();
            p_.ContadorComponentes = contador;
        }
    }
    p_.TotalizaActivo = true;
    p_.CalculaSubtotalPedido();
    p_.CalculaTotalPedido();
    p_.DataGridPedido->EnableControls();
    g.First();
    QApplication::restoreOverrideCursor();
    ActualizaBotones();
    GridPedidos->viewport()->update();
}

void TfrmCapturaPedidos::CapturaManual()
{
    if (gModoEdicion != QLatin1Char('R') || !Abierto() || SoloLectura)
        return;
    if (CapturaCantidadesPedido(p_.IdPedidoActual))
        AplicaCapturaManual();
}

void TfrmCapturaPedidos::AplicaCapturaManual()
{
    data::DataSet& g = *p_.DataGridPedido;
    g.CheckBrowseMode();
    const int recibe = g.FieldByName("CantidadRecibeSurte").Index();
    QList<double> antes;
    for (int i = 0; i < g.RecordCount(); ++i)
        antes << g.RowValue(i, recibe).toDouble();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    g.DisableControls();
    // lines and cells change in memory only; the save writes them
    AplicaCantidadesCaptura();
    for (int i = 0; i < g.RecordCount() && !LineasModificadas; ++i)
        LineasModificadas = g.RowValue(i, recibe).toDouble() != antes.value(i);
    p_.TotalizaActivo = true;
    p_.CalculaSubtotalPedido();
    p_.CalculaTotalPedido();
    g.EnableControls();
    QApplication::restoreOverrideCursor();
    ActualizaBotones();
}

// --- suppliers ---------------------------------------------------------------------------------

void TfrmCapturaPedidos::ConfiguraProvedor()
{
    data::DataSet& g = *p_.DataGridPedido;
    const QString llave = Txt(g, "Codigo").trimmed();
    if (g.IsEmpty() || llave.isEmpty())
        return;
    QString codigo, a1, a2, error;
    DMComun->SeparaLlaveArticulo(llave, codigo, a1, a2);
    MuestraProvedoresArticulo(codigo, Txt(g, "Descripcion").trimmed());
    QString estatus;
    if (!p_.CodProvedor.trimmed().isEmpty()) {
        DMComun->EstatusCostoProvedor(p_.CodProvedor.trimmed(), codigo, estatus);
    } else if (DMComun->LocalizaArticulo(codigo, QString(), QString(), error)) {
        const QString propio = Txt(*DMComun->DataArticulos, "cod_provedor").trimmed();
        if (DMComun->LocalizaCostoProvedor(propio, codigo, QStringLiteral("N"), error))
            estatus = Txt(*DMComun->DataProvedoresCostos, "estatus").trimmed();
    }
    g.Edit();
    Fija(g, "EstatusProvedor", estatus);
    g.Post();
    MarcaProvedorMasBarato();
}

void TfrmCapturaPedidos::MarcaProvedorMasBarato()
{
    data::DataSet& g = *p_.DataGridPedido;
    if (g.IsEmpty() || p_.CodProvedor.trimmed().isEmpty() || Num(g, "Precio") <= 0)
        return;
    QString codigo, a1, a2, error, nombre;
    DMComun->SeparaLlaveArticulo(Txt(g, "Codigo").trimmed(), codigo, a1, a2);
    if (DMComun->BuscaCostoMenorOtroProvedor(codigo, p_.CodProvedor.trimmed(), error,
                                             Num(g, "Precio")) &&
        DMComun->LocalizaProvedor(
            Txt(*DMComun->DataProvedoresCostos, "cod_provedor").trimmed()))
        nombre = Txt(*DMComun->DataProvedores, "nombre");
    g.Edit();
    Fija(g, "ProvedorMasBarato", nombre);
    g.Post();
}

// --- scanner -------------------------------------------------------------------------------------

void TfrmCapturaPedidos::CodigoEscaneado(const QString& codigo)
{
    if (codigo.isEmpty() || !Abierto() || SoloLectura || gModoEdicion == QLatin1Char('R') ||
        !GridPedidos->isEnabled() || !ValidaCodigoBarras(codigo))
        return;
    data::DataSet& g = *p_.DataGridPedido;
    g.CheckBrowseMode();
    if (g.IsEmpty() || !Txt(g, "Codigo").trimmed().isEmpty()) {
        g.Last();
        if (g.IsEmpty() || !Txt(g, "Codigo").trimmed().isEmpty())
            AgregaRenglon();
    }
    g.Edit();
    Fija(g, "Codigo", codigo);
    g.Post();
    EnfocaCelda(QStringLiteral("Codigo"));
    GridPedidosKeyDown(Qt::Key_Return, Qt::NoModifier);
}

// --- loading ---------------------------------------------------------------------------------------

void TfrmCapturaPedidos::CargaRenglones()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    p_.DataGridPedido->DisableControls();
    const data::DataSet& m = *p_.DataPedidoMaestro;
    double tipoCambio = p_.TipoCambio;
    if (m.Active() && !m.IsEmpty() && Ent(m, "id_pedido") == p_.IdPedidoActual)
        tipoCambio = Num(m, "tipo_cambio");
    CargaPedidoEnRejilla(p_, p_.IdPedidoActual, SucursalPedido, tipoCambio);
    TitulosMoneda();
    p_.DataGridPedido->EnableControls();
    LineasModificadas = false;
    QApplication::restoreOverrideCursor();
    ActualizaBotones();
}
