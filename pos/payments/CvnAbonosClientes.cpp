#include "pos/payments/CvnAbonosClientes.h"
#include "platform/files/Capitals.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

#include "core/datamodule/CvnDMComun.h"
#include "core/search/CvnDelegadoTeclas.h"
#include "core/search/CvnRejillaBusqueda.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/dialogs/CvnResultadoModal.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposUsuario.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Dialect.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"
#include "pos/payments/CvnPagosInterno.h"
#include "pos/sale/CvnPideComun.h"

using namespace pagos;

// estado: proceso: a seam set at start (or by tests), the same for every operation
int (*gCobraAbonosCliente)(QWidget* owner) = nullptr;

namespace {
data::DataSet& A() { return *DMVenta->DataGridAbonos; }
QString Moneda(double v) { return FormateaNumero(gFormatoMoneda, v).trimmed(); }
} // namespace

TFrmAbonosClientes::TFrmAbonosClientes(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FrmAbonosClientes"));
    setWindowTitle(QStringLiteral("Abonos del Cliente"));
    resize(900, 480);
    auto* raiz = new QVBoxLayout(this);
    auto* busca = new QHBoxLayout;
    lblBuscar = new QLabel(QStringLiteral("Buscar Movimiento"), this);
    lblBuscar->setObjectName(QStringLiteral("lblBuscar"));
    edtBuscar = new QLineEdit(this);
    edtBuscar->setObjectName(QStringLiteral("edtBuscar"));
    edtBuscar->setMaxLength(20);
    edtBuscar->installEventFilter(this);
    busca->addWidget(lblBuscar);
    busca->addWidget(edtBuscar);
    raiz->addLayout(busca);
    GridAbonos = new QTableView(this);
    GridAbonos->setObjectName(QStringLiteral("GridAbonos"));
    GridAbonos->installEventFilter(this);
    raiz->addWidget(GridAbonos, 1);
    Modelo = new TModeloRejillaBusqueda(DMVenta->DataGridAbonos.get(), this);
    // the money columns as the till shows money
    const QString m = gFormatoMoneda;
    Modelo->SetColumns({{QStringLiteral("IdMovimOpera"), QStringLiteral("Id. Movimiento"), 12, {}, true},
                        {QStringLiteral("FolioDocumento"), QStringLiteral("Folio Documento"), 20, {}, true},
                        {QStringLiteral("FechaDocumento"), QStringLiteral("Fecha"), 12, QStringLiteral("dd MMM yyyy"), true},
                        {QStringLiteral("TotalCargo"), QStringLiteral("Total Vendido"), 12, m, true},
                        {QStringLiteral("TotalCargoDolares"), QStringLiteral("Ref. Dólares"), 12, m, true},
                        {QStringLiteral("TotalAbonado"), QStringLiteral("Total Pagado"), 12, m, true},
                        {QStringLiteral("RestaPorPagar"), QStringLiteral("Saldo Por Pagar"), 12, m, true},
                        {QStringLiteral("CantidadPagada"), QStringLiteral("Importe Pago"), 12, m, false}});
    Modelo->SetReadOnly(false);
    Modelo->AttachView(GridAbonos);
    // a key that leaves the cell stores the payment and reaches the grid;
    // Tab leaves the grid itself
    GridAbonos->setItemDelegate(new TDelegadoTeclas(GridAbonos, {Qt::Key_Backtab}));
    GridAbonos->setTabKeyNavigation(false);
    connect(GridAbonos->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] { AceptaAbono(); });
    connect(GridAbonos->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) {
        orden = orden == QLatin1String(" DESC") ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
        columnaBusqueda = c == 1 ? 1 : 0;
        OrdenaBusqueda();
    });
    connect(GridAbonos, &QTableView::clicked, this, [this] { RecalculaAbonos(); });
    connect(edtBuscar, &QLineEdit::textEdited, this, [this](const QString& t) {
        const QString texto = files::UpperInCodePage(t);
        if (texto != t)
            edtBuscar->setText(texto);
        if (GridAbonos->hasFocus() || texto.isEmpty())
            return;
        const QString campo = columnaBusqueda == 1 ? QStringLiteral("FolioDocumento") : QStringLiteral("IdMovimOpera");
        data::DataSet& a = A();
        for (a.First(); !a.Eof(); a.Next())
            if (a.FieldByName(campo).AsString().startsWith(texto))
                break;
    });

    auto* totales = new QHBoxLayout;
    auto* g1 = new QGroupBox(QStringLiteral("Total Abonos"), this);
    lblTotalAbonos = new QLabel(g1);
    lblTotalAbonos->setObjectName(QStringLiteral("lblTotalAbonos"));
    (new QHBoxLayout(g1))->addWidget(lblTotalAbonos);
    auto* g2 = new QGroupBox(QStringLiteral("Total por Pagar"), this);
    lblTotalPorPagar = new QLabel(g2);
    lblTotalPorPagar->setObjectName(QStringLiteral("lblTotalPorPagar"));
    (new QHBoxLayout(g2))->addWidget(lblTotalPorPagar);
    totales->addWidget(g1);
    totales->addWidget(g2);
    raiz->addLayout(totales);
    auto* botones = new QHBoxLayout;
    BtnPagar = new QPushButton(QStringLiteral("F3 &Pagar"), this);
    BtnPagar->setObjectName(QStringLiteral("BtnPagar"));
    BtnRestaPagar = new QPushButton(QStringLiteral("F7 &Resta Pagar"), this);
    BtnRestaPagar->setObjectName(QStringLiteral("BtnRestaPagar"));
    BtnSalir = new QPushButton(QStringLiteral("Esc &Salir"), this);
    BtnSalir->setObjectName(QStringLiteral("BtnSalir"));
    for (QPushButton* b : {BtnPagar, BtnRestaPagar, BtnSalir}) {
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        botones->addWidget(b);
    }
    connect(BtnPagar, &QPushButton::clicked, this, [this] { PagarClick(); });
    connect(BtnRestaPagar, &QPushButton::clicked, this, [this] { RestaPagarClick(); });
    connect(BtnSalir, &QPushButton::clicked, this, [this] { QDialog::reject(); });
    mnuPagar = new QAction(QStringLiteral("Pagar"), this);
    mnuPagar->setObjectName(QStringLiteral("mnuPagar"));
    mnuPagar->setShortcut(Qt::Key_F3);
    connect(mnuPagar, &QAction::triggered, this, [this] { PagarClick(); });
    mnuRestaPagar = new QAction(QStringLiteral("RestaPagar"), this);
    mnuRestaPagar->setObjectName(QStringLiteral("mnuRestaPagar"));
    mnuRestaPagar->setShortcut(Qt::Key_F7);
    connect(mnuRestaPagar, &QAction::triggered, this, [this] { RestaPagarClick(); });
    addActions({mnuPagar, mnuRestaPagar});
    setContextMenuPolicy(Qt::ActionsContextMenu);
    raiz->addLayout(botones);
    auto* barra = new QStatusBar(this);
    barra->setSizeGripEnabled(false);
    raiz->addWidget(barra);
}

void TFrmAbonosClientes::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (!mostrado) {
        mostrado = true;
        FormShow();
    }
}

void TFrmAbonosClientes::FormShow()
{
    columnaBusqueda = 0;
    orden = QStringLiteral(" DESC");
    QString nombre;
    if (DMComun->DataClientes && DMComun->DataClientes->Active())
        nombre = T(*DMComun->DataClientes, "nombre");
    setWindowTitle(QStringLiteral("Cuentas por cobrar a ") + nombre);
    CargaCuentasCliente();
    lblBuscar->setText(QStringLiteral("Buscar por Id. Movimiento"));
    Modelo->ultimaColumna = 1;
    Modelo->columnaBusqueda = 0;
    Modelo->Repinta();
    GridAbonos->setCurrentIndex(Modelo->index(qMax(0, A().CurrentRow()), 7));
    edtBuscar->setFocus();
}

void TFrmAbonosClientes::CargaCuentasCliente()
{
    data::DataSet& a = A();
    a.EmptyDataSet();
    const int cliente = int(N(V(), "NumeroCliente"));
    const QString sucursalCliente = T(V(), "SucursalCliente");
    QString error;
    double porPagar = 0;
    if (DMComun->LocalizaCuentaCobrar(cliente, sucursalCliente, 0, QStringLiteral("P"), error)) {
        data::Query& m = *DMComun->DataClientesCobrarMaestro;
        for (m.First(); !m.Eof(); m.Next()) {
            const QString sucursal = T(m, "sucursal");
            const int id = int(N(m, "id_movim_opera"));
            QString folio;
            QDate fecha;
            data::Query d(DMComun->Conexion0());
            if (DMComun->AbreConsulta(
                    false, false, d,
                    data::dialect::DatePrefix(TipoBase()) + " select * from clientes_cobrar_detalle where" +
                        " sucursal=" + data::Quote(sucursal) + " and numero_cliente=" + data::Quote(cliente) +
                        " and sucursal_cliente=" + data::Quote(T(m, "sucursal_cliente")) +
                        " and id_movim_opera=" + data::Quote(id) +
                        " order by sucursal,numero_cliente,sucursal_cliente,id_movim_opera,fecha_opera",
                    error) &&
                !d.IsEmpty()) {
                d.First();
                folio = T(d, "folio_movimiento");
                fecha = d.FieldByName(QStringLiteral("fecha_opera")).AsDate();
                data::Query mm(DMComun->Conexion0());
                if (DMComun->AbreConsulta(false, false, mm,
                                          "select num_documento,num_factura from movimientos_maestro where"
                                          " id_movimiento=" + data::Quote(id) + " and sucursal=" +
                                              data::Quote(sucursal),
                                          error) &&
                    !mm.IsEmpty()) {
                    const int doc = int(N(mm, "num_documento"));
                    const int fac = int(N(mm, "num_factura"));
                    folio = ((doc > 0 ? QStringLiteral("Tic=") + QString::number(doc) : QString()) +
                             (fac > 0 ? QStringLiteral(" Fac=") + QString::number(fac) : QString()))
                                .trimmed();
                }
            }
            const double cargo = N(m, "importe_cargo");
            const double abonado = N(m, "importe_abonado");
            a.Append();
            Fija(a, "IdMovimOpera", id);
            Fija(a, "FolioDocumento", folio);
            Fija(a, "FechaDocumento", fecha);
            Fija(a, "TotalCargo", cargo);
            Fija(a, "TotalCargoDolares", N(m, "importe_cargo_dolares"));
            Fija(a, "TotalAbonado", abonado);
            Fija(a, "RestaPorPagar", qMax(cargo - qAbs(abonado), 0.0));
            Fija(a, "CantidadPagada", 0.0);
            a.Post();
            porPagar += qMax(cargo - qAbs(abonado), 0.0);
        }
    }
    lblTotalPorPagar->setText(Moneda(porPagar));
    a.First();
    RecalculaAbonos();
}

void TFrmAbonosClientes::RecalculaAbonos()
{
    data::DataSet& a = A();
    const auto marca = a.GetBookmark();
    const bool devolucion = EsDevolucion();
    double suma = 0;
    for (a.First(); !a.Eof(); a.Next()) {
        double pago = N(a, "CantidadPagada");
        if (devolucion)
            pago = -pago;
        const double cargo = N(a, "TotalCargo");
        const double abonado = qAbs(N(a, "TotalAbonado"));
        double resta = cargo - abonado - pago;
        a.Edit();
        if (resta < 0) {
            resta = 0;
            if (cargo > 0)
                Fija(a, "CantidadPagada", cargo - abonado);
        }
        Fija(a, "RestaPorPagar", resta);
        a.Post();
        suma += N(a, "CantidadPagada");
    }
    a.GotoBookmark(marca);
    data::DataSet& v = V();
    v.Edit();
    Fija(v, "SubTotal", suma);
    v.Post();
    lblTotalAbonos->setText(Moneda(suma));
}

bool TFrmAbonosClientes::AceptaAbono()
{
    data::DataSet& a = A();
    if (a.State() != data::DataSetState::Edit && a.State() != data::DataSetState::Insert)
        return true;
    const QVariant previo = a.FieldByName(QStringLiteral("CantidadPagada")).OldValue();
    bool ok = true;
    if (N(a, "CantidadPagada") < 0) {
        Fija(a, "CantidadPagada", previo.isValid() ? previo.toDouble() : 0.0);
        ok = false;
    }
    a.Post();
    RecalculaAbonos();
    return ok;
}

void TFrmAbonosClientes::OrdenaBusqueda()
{
    const QString campo = columnaBusqueda == 1 ? QStringLiteral("FolioDocumento") : QStringLiteral("IdMovimOpera");
    if (!A().SetSort(campo + orden))
        MuestraAviso(false, false, A().LastError());
    lblBuscar->setText(QStringLiteral("Buscar por ") +
                       (columnaBusqueda == 1 ? QStringLiteral("Folio Documento") : QStringLiteral("Id. Movimiento")));
    // both searchable titles sky blue, the search column's yellow
    Modelo->ultimaColumna = 1;
    Modelo->columnaBusqueda = columnaBusqueda;
    Modelo->Repinta();
}

bool TFrmAbonosClientes::ValidaAbonosSinCargo()
{
    data::DataSet& a = A();
    double suma = 0;
    for (a.First(); !a.Eof(); a.Next()) {
        const double pago = N(a, "CantidadPagada");
        if (pago > 0)
            suma += pago;
        if (pago > 0 && int(N(a, "IdMovimOpera")) == 0) {
            gDatosAuditoria = QStringLiteral("Abono a cliente ") + QString::number(int(N(V(), "NumeroCliente"))) +
                              QStringLiteral(" por ") + Moneda(suma);
            return TieneDerecho(T(V(), "Cajero"), 30);
        }
    }
    return true;
}

void TFrmAbonosClientes::PagarClick()
{
    if (!AceptaAbono())
        return;
    if (N(V(), "SubTotal") <= 0) {
        MuestraAviso(false, false, QStringLiteral("No hay nada por pagar"));
        GridAbonos->setFocus();
        return;
    }
    gDatosAuditoria = QStringLiteral("Abono a cliente ") + QString::number(int(N(V(), "NumeroCliente"))) +
                      QStringLiteral(" por ") + Moneda(N(V(), "SubTotal"));
    if (!TieneDerecho(T(V(), "Cajero"), 29) || !ValidaAbonosSinCargo())
        return;
    if (gCobraAbonosCliente && gCobraAbonosCliente(this) == kResultadoModalOk) {
        edtBuscar->setFocus();
        accept();
    } else {
        GridAbonos->setFocus();
    }
}

void TFrmAbonosClientes::RestaPagarClick()
{
    AceptaAbono();
    data::DataSet& a = A();
    if (a.IsEmpty() || N(a, "RestaPorPagar") <= 0)
        return;
    a.Edit();
    Fija(a, "CantidadPagada", N(a, "TotalCargo") - N(a, "TotalAbonado"));
    a.Post();
    RecalculaAbonos();
}

void TFrmAbonosClientes::reject()
{
    // a cancel while the grid has the focus goes back to the search
    if (GridAbonos->hasFocus()) {
        edtBuscar->setFocus();
        return;
    }
    QDialog::reject();
}

bool TFrmAbonosClientes::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() != QEvent::KeyPress)
        return QDialog::eventFilter(objeto, evento);
    auto* k = static_cast<QKeyEvent*>(evento);
    const int tecla = k->key();
    if (objeto == GridAbonos) {
        if (tecla == Qt::Key_Delete)
            return true;
        if (tecla == Qt::Key_Escape) {
            edtBuscar->setFocus();
            return true;
        }
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_Down || tecla == Qt::Key_Up ||
            tecla == Qt::Key_Tab || tecla == Qt::Key_Backtab || tecla == Qt::Key_PageDown || tecla == Qt::Key_PageUp ||
            tecla == Qt::Key_Home || tecla == Qt::Key_End) {
            AceptaAbono();
            data::DataSet& a = A();
            const bool ultimo = a.RecNo() >= a.RecordCount();
            if (tecla == Qt::Key_Down && ultimo) {
                a.Append();
                Fija(a, "IdMovimOpera", 0);
                Fija(a, "CantidadPagada", 0.0);
                a.Post();
                GridAbonos->setCurrentIndex(Modelo->index(a.CurrentRow(), 7));
                return true;
            }
            if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
                if (!ultimo)
                    a.Next();
                GridAbonos->setCurrentIndex(Modelo->index(a.CurrentRow(), 7));
                return true;
            }
        }
        return false;
    }
    if (objeto == edtBuscar) {
        if (tecla == Qt::Key_F2) {
            columnaBusqueda = (columnaBusqueda + ((k->modifiers() & Qt::ShiftModifier) ? 1 : 1)) % 2;
            OrdenaBusqueda();
            return true;
        }
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            // a whole number goes to its operation; anything else is cleared
            const QString texto = edtBuscar->text().trimmed();
            int id = 0;
            const bool numero = LeeEnteroCapturado(texto, id);
            if (numero && A().Locate(QStringLiteral("IdMovimOpera"), id))
                GridAbonos->setCurrentIndex(Modelo->index(A().CurrentRow(), 7));
            else if (!texto.isEmpty())
                edtBuscar->clear();
            GridAbonos->setFocus();
            return true;
        }
        if (tecla == Qt::Key_Escape) {
            QDialog::reject();
            return true;
        }
        if (tecla == Qt::Key_Down) {
            focusNextPrevChild(!(k->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

bool PideAbonosCliente()
{
    struct Limpia {
        ~Limpia()
        {
            if (DMVenta)
                DMVenta->LimpiaFormasPago();
        }
    } limpia;
    CargaFormasPago(data::Fragment());
    TFrmAbonosClientes forma(ui::Parent());
    return ui::RunModal(forma) == QDialog::Accepted;
}
