// The change editor's keys and header fields.
#include "backoffice/articles/CvnEditaCambioPrecios.h"
#include "backoffice/articles/CvnEditaCambioPreciosInterno.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QShowEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "backoffice/articles/CvnDialogosArticulo.h"
#include "backoffice/articles/CvnImprimeCodigoBarras.h"
#include "backoffice/purchasing/CvnLocalizaPedido.h"
#include "backoffice/base/CvnFormasCatalogo.h"
#include "core/articles/CvnAplicaCambioCostos.h"
#include "core/datamodule/CvnCamposCalculados.h"
#include "core/datamodule/CvnDMComun.h"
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
#include "exchange/CvnExporta.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Dialect.h"
#include "platform/data/Sql.h"
#include "platform/data/TypedCell.h"
#include "platform/ui/Dialogs.h"

using namespace cambio;

// --- keys -----------------------------------------------------------------------

void TfrmEditaCambioPrecios::PreparaTeclas()
{
    teclas_.TeclasExtra = {Qt::Key_Backtab};
    teclas_.Borra = [this] {
        if (QryGridCostos->IsEmpty())
            NuevoRenglon();
        else
            BorraRenglon();
    };
    teclas_.Guarda = [this] { return GuardaRenglonDejado(); };
    teclas_.TieneArticulo = [this] { return !Texto(*QryGridCostos, "cod_articulo").trimmed().isEmpty(); };
    teclas_.Mueve = [this](int tecla) {
        data::DataSet& d = *QryGridCostos;
        // Tab walks the line's columns, as the grid's own; past its last
        // (Shift+Tab: its first) it leaves the grid
        if (tecla == Qt::Key_Tab || tecla == Qt::Key_Backtab) {
            const int n = ColumnaActual() + (tecla == Qt::Key_Tab ? 1 : -1);
            if (n >= 0 && n < DSGridCostos->columnCount())
                IrA(n);
            else if (tecla == Qt::Key_Tab)
                focusNextChild();
            else
                focusPreviousChild();
            return true;
        }
        if (tecla == Qt::Key_Up) {
            if (d.RecNo() > 1)
                IrA(ColumnaActual()), d.Prior(), IrA(ColumnaActual());
            return true;
        }
        const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
        if (soloLectura_) {
            if (enter || tecla == Qt::Key_Down) {
                d.Next();
                IrA(ColumnaActual());
            }
            return true;
        }
        const int c = ColumnaActual();
        if (enter && c < cNuevoPrecio) {
            IrA(TTeclasRejilla::SiguienteColumna(c, cNuevoPrecio, [this](int n) {
                return !((n == cAtr1 && !ArticuloUsaAtributo(1)) || (n == cAtr2 && !ArticuloUsaAtributo(2)) ||
                         n == cDescripcion);
            }));
            return true;
        }
        if (enter || tecla == Qt::Key_Down) {
            if (d.RecNo() >= d.RecordCount())
                NuevoRenglon();
            else {
                d.Next();
                IrA(enter ? int(cArticulo) : c);
            }
            return true;
        }
        if (tecla == Qt::Key_Home)
            d.First();
        else if (tecla == Qt::Key_End)
            d.Last();
        else if (tecla == Qt::Key_PageDown)
            d.MoveBy(10);
        else if (tecla == Qt::Key_PageUp)
            d.MoveBy(-10);
        IrA(c);
        return true;
    };
}

bool TfrmEditaCambioPrecios::TeclaRejilla(QKeyEvent* k)
{
    if (k->key() == Qt::Key_Escape) {
        data::DataSet& d = *QryGridCostos;
        if (Editando(d))
            d.Cancel();
        // Esc drops the line being typed: the close saves nothing
        descartaRenglon_ = true;
        close();
        descartaRenglon_ = false;
        return true;
    }
    return teclas_.Tecla(k->key(), k->modifiers());
}

bool TfrmEditaCambioPrecios::RevisaRenglonDejado(int fila)
{
    // a line the keys saved already (or one gone) has nothing left to check
    data::DataSet& d = *QryGridCostos;
    if (soloLectura_ || fila != d.CurrentRow() || !Editando(d))
        return true;
    // the article the key that left the cell refused and told: still
    // refused, not told twice
    if (articuloRehusado_ && RenglonActual().articulo == articuloDicho_)
        return false;
    return GuardaRenglonDejado();
}

bool TfrmEditaCambioPrecios::GuardaRenglonDejado()
{
    // a line without its article cannot be saved, and what was typed in it
    // stays to be given its article or dropped by Esc (the save would
    // remove it without a word), however the line is left
    if (const TRenglonCambio r = RenglonActual(); r.articulo.trimmed().isEmpty() && TieneDatos(r)) {
        AvisaSinArticulo();
        return false;
    }
    return GuardaRenglon(QStringLiteral("P"), true, true);
}

bool TfrmEditaCambioPrecios::TieneDatos(const TRenglonCambio& r)
{
    return r.cantidadMinima != 0.0 || r.cantidadMaxima != 0.0 || r.nuevoCosto != 0.0 || r.nuevoPrecio != 0.0 ||
           r.utilidad != 0.0 || !r.promocion.trimmed().isEmpty() || r.grupoClientes != 0 || r.cliente != 0;
}

void TfrmEditaCambioPrecios::AvisaSinArticulo()
{
    // said once: the cell's own check, queued as the focus left it, comes
    // after the close or the click that said it
    if (sinArticuloDicho_)
        return;
    MuestraAviso(false, false,
                 QStringLiteral("El renglón no tiene artículo: capture su artículo o presione Esc para descartarlo"));
    sinArticuloDicho_ = true;
    QTimer::singleShot(0, this, [this] { sinArticuloDicho_ = false; });
}

bool TfrmEditaCambioPrecios::DejaRenglonPorClic()
{
    // before the grid moves: a move would post the line itself, without the
    // questions and the companion lines of a save
    const QModelIndex actual = GridCostos->currentIndex();
    if (QWidget* editor = actual.isValid() ? GridCostos->indexWidget(actual) : nullptr)
        if (!data::CommitTypedCell(GridCostos, editor))
            return false;
    return RevisaRenglonDejado(QryGridCostos->CurrentRow());
}

bool TfrmEditaCambioPrecios::eventFilter(QObject* objeto, QEvent* evento)
{
    // a click on another row saves the line it leaves first; refused, the
    // click goes nowhere
    if (objeto == GridCostos->viewport() && evento->type() == QEvent::MouseButtonPress && !soloLectura_) {
        const QModelIndex destino = GridCostos->indexAt(static_cast<QMouseEvent*>(evento)->position().toPoint());
        if (destino.isValid() && destino.row() != QryGridCostos->CurrentRow() && !DejaRenglonPorClic())
            return true;
    }
    if (evento->type() == QEvent::Wheel) {
        const auto* w = static_cast<QWheelEvent*>(evento);
        QKeyEvent k(QEvent::KeyPress, w->angleDelta().y() < 0 ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier);
        QApplication::sendEvent(GridCostos, &k);
        return true;
    }
    if (evento->type() == QEvent::FocusOut) {
        if (objeto == cmbProvedor)
            SaleProvedor();
        else if (objeto == cmbSucursal)
            SaleSucursal();
        else if (objeto == dtpFechaCambio || objeto == DTPHoraCambio)
            SaleFecha();
    }
    if (objeto == GridCostos && evento->type() == QEvent::FocusIn) {
        // entering the grid from the header: on the last line, a new one
        // after a line that has its article
        const Qt::FocusReason razon = static_cast<QFocusEvent*>(evento)->reason();
        data::DataSet& d = *QryGridCostos;
        if (soloLectura_) {
            if (razon == Qt::TabFocusReason || razon == Qt::BacktabFocusReason)
                d.First();
        } else if (d.IsEmpty()) {
            NuevoRenglon();
        } else if (razon == Qt::TabFocusReason || razon == Qt::BacktabFocusReason || razon == Qt::MouseFocusReason) {
            if (!Editando(d)) {
                d.Last();
                if (!Texto(d, "Descripcion").trimmed().isEmpty())
                    NuevoRenglon();
            }
            IrA(cArticulo);
        }
        ActualizaEditables();
    }
    if (evento->type() != QEvent::KeyPress)
        return QWidget::eventFilter(objeto, evento);
    auto* k = static_cast<QKeyEvent*>(evento);
    if (objeto == GridCostos) {
        const bool r = TeclaRejilla(k);
        ActualizaEditables();
        return r;
    }
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        focusNextChild();
        return true;
    }
    if (k->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    return QWidget::eventFilter(objeto, evento);
}

void TfrmEditaCambioPrecios::showEvent(QShowEvent* evento)
{
    QWidget::showEvent(evento);
    // it opens at the top of the work area, whatever the area's placement
    // beside the browser
    auto* marco = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (marco && !marco->property("cambioAlTope").toBool()) {
        marco->setProperty("cambioAlTope", true);
        marco->move(marco->x(), 0);
    }
}

void TfrmEditaCambioPrecios::keyPressEvent(QKeyEvent* evento)
{
    if (evento->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(evento);
}

void TfrmEditaCambioPrecios::SaleProvedor()
{
    if (!cmbProvedor->isEnabled())
        return;
    const QString codigo = CodigoDeCombo(*cmbProvedor, 6);
    if (!codigo.isEmpty()) {
        if (DMComun->LocalizaProvedor(codigo)) {
            const QString texto = codigo.leftJustified(7) + Texto(*DMComun->DataProvedores, "nombre").trimmed();
            if (cmbProvedor->currentText() != texto)
                cmbProvedor->setEditText(texto);
        } else {
            MuestraAviso(false, false, "Proveedor " + codigo + " no existente");
            QMetaObject::invokeMethod(cmbProvedor, qOverload<>(&QWidget::setFocus), Qt::QueuedConnection);
        }
    }
    if (codigo != provedor_) {
        provedor_ = codigo;
        if (QryGridCostos->IsEmpty() || (QryGridCostos->RecordCount() == 1 && Editando(*QryGridCostos)))
            CargaDocumento(false);
    }
}

void TfrmEditaCambioPrecios::SaleSucursal()
{
    if (!cmbSucursal->isEnabled())
        return;
    QString s = CodigoDeCombo(*cmbSucursal, 3);
    if (s.startsWith(QLatin1String("Tod")))
        s.clear();
    // a branch typed is one of the list, read whole
    if (!s.isEmpty() && !DMComun->LocalizaSucursal(s)) {
        MuestraAviso(false, false, "Sucursal " + s + " no existente");
        QMetaObject::invokeMethod(cmbSucursal, qOverload<>(&QWidget::setFocus), Qt::QueuedConnection);
        return;
    }
    if (s != sucursal_) {
        sucursal_ = s;
        CargaDocumento(false);
    }
}

void TfrmEditaCambioPrecios::SaleFecha()
{
    if (!dtpFechaCambio->isEnabled())
        return;
    const QDateTime f(dtpFechaCambio->date(), QTime(DTPHoraCambio->time().hour(), DTPHoraCambio->time().minute()));
    if (f != fecha_) {
        fecha_ = f;
        CargaDocumento(false);
    }
}

void TfrmEditaCambioPrecios::closeEvent(QCloseEvent* evento)
{
    if (!puedeCerrar_) {
        // a close request ends the running suggestion or recalculation
        puedeCerrar_ = true;
        evento->ignore();
        return;
    }
    data::DataSet& d = *QryGridCostos;
    // closed any way but Esc (its frame, Ctrl+F4, the program's exit): the
    // line typed and not left is saved as leaving it saves it; a line that
    // fails goes as it goes on leaving, and the window stays to say why
    const bool guarda = !soloLectura_ && !descartaRenglon_;
    const bool celda = guarda && CeldaTecleada(GridCostos);
    if (QWidget* editor = QApplication::focusWidget(); celda && editor && GridCostos->viewport()->isAncestorOf(editor)) {
        // the cell's text into its line, the editor closed: nothing takes
        // it a second time while the save speaks
        QMetaObject::invokeMethod(GridCostos, "commitData", Qt::DirectConnection, Q_ARG(QWidget*, editor));
        QMetaObject::invokeMethod(GridCostos, "closeEditor", Qt::DirectConnection, Q_ARG(QWidget*, editor),
                                  Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    }
    // the checks of the cells left and not checked yet (the close's own
    // click left the cell) run now, once: a line they refuse (an article
    // that does not exist) stays as typed and keeps the window
    if (auto* delegado = dynamic_cast<TDelegadoTeclas*>(GridCostos->itemDelegate());
        guarda && delegado && !delegado->RevisaPendientes()) {
        evento->ignore();
        return;
    }
    if (guarda && (celda || (Editando(d) && d.Modified()))) {
        const TRenglonCambio r = RenglonActual();
        if (r.articulo.trimmed().isEmpty()) {
            // a line without its article is no line of the document: what
            // was typed in it is said, not dropped (a blank line just goes)
            if (celda || TieneDatos(r)) {
                AvisaSinArticulo();
                evento->ignore();
                return;
            }
        } else if (Editando(d) && !GuardaRenglon(QStringLiteral("P"), true, true)) {
            evento->ignore();
            return;
        }
    }
    if (Editando(d))
        d.Cancel();
    if (modo_ == QLatin1Char('N'))
        DMComun->AbreCambiosCostos(provedor_, sucursal_, fecha_, QDateTime());
    QWidget::closeEvent(evento);
}

