#include "pos/cut/CvnDesglosaEntregas.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>

#include "core/dialogs/CvnResultadoModal.h"
#include "core/printing/CvnGeneraImpresion.h"
#include "core/search/CvnDelegadoTeclas.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnUtilsNumeros.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/ui/Dialogs.h"
#include "pos/cut/CvnRejillaCaja.h"
#include "pos/sale/CvnDMVentas.h"

namespace {

struct Denominacion {
    const char* nombre;
    double factor;
};

constexpr Denominacion kDenominaciones[] = {
    {"5 centavos", 0.05}, {"10 centavos", 0.1}, {"20 centavos", 0.2}, {"50 centavos", 0.5},
    {"1 Peso", 1},        {"2 Pesos", 2},       {"5 Pesos", 5},       {"10 Pesos", 10},
    {"20 Pesos", 20},     {"50 Pesos", 50},     {"100 Pesos", 100},   {"200 Pesos", 200},
    {"500 Pesos", 500},   {"1,000 Pesos", 1000}};

} // namespace

TfrmDesglosaEntregas::TfrmDesglosaEntregas(const QString& sigla, const QString& descripcion,
                                           QWidget* owner)
    : QDialog(owner), sigla_(sigla.trimmed()), descripcion_(descripcion.trimmed())
{
    setObjectName(QStringLiteral("frmDesglosaEntregas"));
    setWindowTitle(QStringLiteral("Entrega desglosada de ") + descripcion_);
    resize(420, 460);
    auto* raiz = new QVBoxLayout(this);
    GridEntrega = new QTableView(this);
    GridEntrega->setObjectName(QStringLiteral("GridEntrega"));
    GridEntrega->setSelectionMode(QAbstractItemView::SingleSelection);
    GridEntrega->setEditTriggers(QAbstractItemView::AnyKeyPressed |
                                 QAbstractItemView::DoubleClicked |
                                 QAbstractItemView::EditKeyPressed);
    GridEntrega->installEventFilter(this);
    // a key that leaves the cell stores the count and reaches the grid
    auto* delegado = new TDelegadoTeclas(GridEntrega, {Qt::Key_Backtab});
    // a row left by a click on another one is checked as a key checks it
    delegado->RevisaAlSalir(
        [this](const QModelIndex& celda, const QVariant& antes) { return ValidaRenglonDejado(celda.row(), antes); });
    GridEntrega->setItemDelegate(delegado);
    GridEntrega->setContextMenuPolicy(Qt::CustomContextMenu);
    raiz->addWidget(GridEntrega, 1);
    auto* abajo = new QHBoxLayout;
    auto* grbTotal = new QGroupBox(QStringLiteral("TOTAL"), this);
    auto* lay = new QHBoxLayout(grbTotal);
    DBTotal = new QLabel(grbTotal);
    DBTotal->setObjectName(QStringLiteral("DBTotal"));
    DBTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lay->addWidget(DBTotal);
    abajo->addWidget(grbTotal, 1);
    BtnSalir = new QPushButton(QStringLiteral("Esc &Salir"), this);
    BtnSalir->setObjectName(QStringLiteral("BtnSalir"));
    BtnSalir->setAutoDefault(false);
    abajo->addWidget(BtnSalir);
    raiz->addLayout(abajo);
    PopupMenu = new QMenu(this);
    MnuSalir = PopupMenu->addAction(QStringLiteral("&Salir"));
    MnuCalculadora = PopupMenu->addAction(QStringLiteral("Calculadora"));
    connect(MnuSalir, &QAction::triggered, this, [this] { MnuSalirClick(); });
    connect(MnuCalculadora, &QAction::triggered, this, [] { AbreCalculadora(); });
    connect(BtnSalir, &QPushButton::clicked, this, [this] { MnuSalirClick(); });
    connect(GridEntrega, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        PopupMenu->popup(GridEntrega->viewport()->mapToGlobal(p));
    });
    connect(GridEntrega, &QTableView::clicked, this, [this] { SumaDesglose(); });

    Modelo = new data::DataSetModel(DMVenta->DataEntregas.get(), this);
    const bool efectivo = EsEfectivo();
    Modelo->SetColumns(
        {{QStringLiteral("Nombre"), QStringLiteral("Forma de pago"), 30, {}, true},
         {QStringLiteral("Cantidad"),
          efectivo ? QStringLiteral("Cantidad") : QStringLiteral("Importe"), 14,
          efectivo ? gFormatoEntero : gFormatoImporte}});
}

data::DataSet& TfrmDesglosaEntregas::E() const
{
    return *DMVenta->DataEntregas;
}

bool TfrmDesglosaEntregas::EsEfectivo() const
{
    return sigla_ == QLatin1String("EFE");
}

void TfrmDesglosaEntregas::PreparaDesglose()
{
    data::DataSet& e = E();
    if (!e.Active())
        e.CreateDataSet();
    const QString sigla = sigla_;
    e.SetFilterPredicate([sigla](const data::DataSet& d) {
        return d.FieldByName(QStringLiteral("SiglaPago")).AsString().trimmed() == sigla;
    });
    e.SetFiltered(true);
    const auto agrega = [&](const QString& nombre, double factor) {
        e.Append();
        e.FieldByName("SiglaPago").SetAsString(sigla_);
        e.FieldByName("Nombre").SetAsString(nombre);
        e.FieldByName("Cantidad").SetAsFloat(0);
        e.FieldByName("Factor").SetAsFloat(factor);
        e.Post();
    };
    if (EsEfectivo()) {
        for (const Denominacion& d : kDenominaciones)
            if (!e.Locate(QStringLiteral("Nombre"), QString::fromUtf8(d.nombre)))
                agrega(QString::fromUtf8(d.nombre), d.factor);
    } else if (e.IsEmpty()) {
        agrega(QStringLiteral("1 ") + descripcion_, 1);
    }
    Modelo->SetReadOnly(false);
    Modelo->AttachView(GridEntrega);
    SumaDesglose();
    e.First();
    GridEntrega->setCurrentIndex(Modelo->index(0, 1));
    GridEntrega->setFocus(Qt::OtherFocusReason);
}

double TfrmDesglosaEntregas::SumaDesglose()
{
    data::DataSet& e = E();
    const int fila = e.CurrentRow();
    double total = 0;
    int documentos = 0;
    for (e.First(); !e.Eof(); e.Next()) {
        const double cantidad = e.FieldByName("Cantidad").AsFloat();
        total += cantidad * e.FieldByName("Factor").AsFloat();
        if (cantidad > 0)
            ++documentos;
    }
    if (fila >= 0)
        e.SetRecNo(fila + 1);
    total = RedondeaDecimales(2, total);
    Documentos = EsEfectivo() ? 0 : documentos;
    data::DataSet& v = *DMVenta->DataVenta;
    v.Edit();
    v.FieldByName("TotalDesgloseMoneda").SetAsFloat(total);
    v.Post();
    DBTotal->setText(FormateaNumero(QStringLiteral("$#,##0.00"), total));
    return total;
}

bool TfrmDesglosaEntregas::ValidaRenglon()
{
    if (!TomaCeldaEnEdicion(GridEntrega, focusWidget()))
        return false;
    data::DataSet& e = E();
    bool valido = true;
    if (e.State() == data::DataSetState::Edit || e.State() == data::DataSetState::Insert) {
        const QVariant viejo = e.FieldByName("Cantidad").OldValue();
        const double previo = viejo.isValid() ? viejo.toDouble() : 0.0;
        const double nuevo = e.FieldByName("Cantidad").AsFloat();
        valido = nuevo >= 0 && (!EsEfectivo() || nuevo == std::floor(nuevo));
        if (!valido)
            e.FieldByName("Cantidad").SetAsFloat(previo);
        if (!e.Post())
            e.Cancel();
    }
    SumaDesglose();
    return valido;
}

bool TfrmDesglosaEntregas::ValidaRenglonDejado(int fila, const QVariant& viejo)
{
    data::DataSet& e = E();
    if (fila == e.CurrentRow() &&
        (e.State() == data::DataSetState::Edit || e.State() == data::DataSetState::Insert))
        return ValidaRenglon();
    if (fila < 0 || fila >= e.RecordCount())
        return true;
    const auto destino = e.GetBookmark();
    e.SetRecNo(fila + 1);
    const double nuevo = e.FieldByName("Cantidad").AsFloat();
    const bool valido = nuevo >= 0 && (!EsEfectivo() || nuevo == std::floor(nuevo));
    if (!valido && e.Edit()) {
        e.FieldByName("Cantidad").SetAsFloat(viejo.isValid() ? viejo.toDouble() : 0.0);
        if (!e.Post())
            e.Cancel();
    }
    if (e.BookmarkValid(destino))
        e.GotoBookmark(destino);
    SumaDesglose();
    return valido;
}

void TfrmDesglosaEntregas::MnuSalirClick()
{
    if (!ValidaRenglon())
        return;
    puedeCerrar_ = true;
    done(kResultadoModalOk);
}

void TfrmDesglosaEntregas::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (!puedeCerrar_ && GridEntrega->model() == nullptr)
        PreparaDesglose();
}

void TfrmDesglosaEntregas::closeEvent(QCloseEvent* evento)
{
    if (!puedeCerrar_) {
        evento->ignore();
        return;
    }
    QDialog::closeEvent(evento);
}

void TfrmDesglosaEntregas::reject()
{
    MnuSalirClick();
}

bool TfrmDesglosaEntregas::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto != GridEntrega || evento->type() != QEvent::KeyPress)
        return QDialog::eventFilter(objeto, evento);
    const auto* k = static_cast<QKeyEvent*>(evento);
    const int tecla = k->key();
    if (TeclaFijaRejilla(tecla, [this] { MnuSalirClick(); }))
        return true;
    if (tecla == Qt::Key_Tab || tecla == Qt::Key_Backtab) {
        if (!ValidaRenglon())
            return true;
        focusNextPrevChild(tecla == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier));
        return true;
    }
    const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
    const bool valida = enter || tecla == Qt::Key_Down || tecla == Qt::Key_Up ||
                        tecla == Qt::Key_PageDown || tecla == Qt::Key_PageUp ||
                        tecla == Qt::Key_Home || tecla == Qt::Key_End;
    if (!valida)
        return false;
    const bool ok = ValidaRenglon();
    data::DataSet& e = E();
    if (!ok || !(enter || tecla == Qt::Key_Down))
        return !ok;
    const bool ultimo = e.RecNo() >= e.RecordCount();
    const double cantidad = e.FieldByName("Cantidad").AsFloat();
    if (ultimo) {
        if (EsEfectivo() || cantidad == 0)
            return true;
        const int siguiente = e.RecordCount() + 1;
        e.Append();
        e.FieldByName("SiglaPago").SetAsString(sigla_);
        e.FieldByName("Nombre").SetAsString(QString::number(siguiente) + QStringLiteral(" ") +
                                            descripcion_);
        e.FieldByName("Cantidad").SetAsFloat(0);
        e.FieldByName("Factor").SetAsFloat(1);
        e.Post();
        SumaDesglose();
        GridEntrega->setCurrentIndex(Modelo->index(e.CurrentRow(), 1));
        return true;
    }
    if (enter) {
        e.Next();
        GridEntrega->setCurrentIndex(Modelo->index(e.CurrentRow(), 1));
        return true;
    }
    return false;
}

bool DesglosaEntregas(const QString& sigla, const QString& descripcion, int& documentos,
                      double& total)
{
    documentos = 0;
    TfrmDesglosaEntregas forma(sigla, descripcion, ui::Parent());
    const int r = ui::RunModal(forma);
    total = DMVenta->DataVenta->FieldByName("TotalDesgloseMoneda").AsFloat();
    documentos = forma.Documentos;
    return r == kResultadoModalOk;
}
