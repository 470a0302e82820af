#include "backoffice/purchasing/CvnBuscaSeries.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "backoffice/purchasing/CvnCapturaSeries.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnUtilsTextoSQL.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"

namespace {

const QStringList kCampos{QStringLiteral("numero_serie")};

QString NumeroActual()
{
    const data::Query& q = *DMComun->DataSeries;
    return q.Active() && !q.IsEmpty() ? q.FieldByName("numero_serie").AsString().trimmed() : QString();
}

} // namespace

TFrmBuscaSeries::TFrmBuscaSeries(const QString& articulo, QWidget* owner) : QDialog(owner), articulo_(articulo)
{
    setObjectName(QStringLiteral("FrmBuscaSeries"));
    auto* raiz = new QVBoxLayout(this);
    auto* arriba = new QHBoxLayout;
    lblBuscar = new QLabel(QStringLiteral("Buscar por Numero Serie"), this);
    edtBuscar = new QLineEdit(this);
    edtBuscar->setObjectName(QStringLiteral("edtBuscar"));
    edtBuscar->setMaxLength(20);
    edtBuscar->installEventFilter(this);
    connect(edtBuscar, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper())
            edtBuscar->setText(t.toUpper());
        if (!GridSeries->hasFocus())
            Busca();
    });
    arriba->addWidget(lblBuscar);
    arriba->addWidget(edtBuscar, 1);
    raiz->addLayout(arriba);
    GridSeries = new QTableView(this);
    GridSeries->setObjectName(QStringLiteral("GridSeries"));
    GridSeries->setSelectionBehavior(QAbstractItemView::SelectRows);
    GridSeries->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridSeries->setTabKeyNavigation(false);
    GridSeries->installEventFilter(this);
    modelo_ = new data::DataSetModel(DMComun->DataSeries.get(), this);
    modelo_->SetColumns({{QStringLiteral("numero_serie"), QString::fromUtf8("Números de Serie"), 24}});
    modelo_->AttachView(GridSeries);
    connect(GridSeries, &QAbstractItemView::doubleClicked, this, [this] { accept(); });
    connect(GridSeries->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { Ordena(c, true); });
    raiz->addWidget(GridSeries, 1);
    auto* pie = new QHBoxLayout;
    btnAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    btnAceptar->setObjectName(QStringLiteral("btnAceptar"));
    btnAceptar->setDefault(true);
    btnSalir = new QPushButton(QStringLiteral("Esc Salir"), this);
    btnSalir->setObjectName(QStringLiteral("btnSalir"));
    connect(btnAceptar, &QPushButton::clicked, this, [this] { accept(); });
    connect(btnSalir, &QPushButton::clicked, this, [this] { QDialog::reject(); });
    pie->addStretch();
    pie->addWidget(btnAceptar);
    pie->addWidget(btnSalir);
    raiz->addLayout(pie);
    resize(360, 420);
}

TFrmBuscaSeries::~TFrmBuscaSeries() = default;

void TFrmBuscaSeries::FormShow()
{
    columna_ = 0;
    direccion_ = QStringLiteral(" ASC");
    lblBuscar->setText(QStringLiteral("Buscar por Numero Serie"));
    data::Query& q = *DMComun->DataSeries;
    q.SetConnection(DMComun->Conexion0());
    QString error;
    DMComun->AbreConsulta(false, false, q,
                          PrefijoFormatoFecha(int(TipoBase())) + " select * from articulos_series" +
                              " where cod_articulo= " + data::Quote(articulo_) + " and disponible = " +
                              data::Quote(QStringLiteral("S")) + " order by cod_articulo,numero_serie",
                          error);
    modelo_->SetColumns(modelo_->Columns());
    edtBuscar->clear();
    edtBuscar->setFocus();
}

void TFrmBuscaSeries::Busca()
{
    data::Query& q = *DMComun->DataSeries;
    QString error;
    if (!DMComun->AbreConsulta(false, false, q,
                               " select * from articulos_series where cod_articulo=" + data::Quote(articulo_) +
                                   " and disponible= " + data::Quote(QStringLiteral("S")) + " and " +
                                   "numero_serie like " + data::Quote("%" + edtBuscar->text().trimmed() + "%") +
                                   " order by " + kCampos[columna_] + direccion_,
                               error))
        MuestraAviso(false, false, error);
    modelo_->SetColumns(modelo_->Columns());
}

void TFrmBuscaSeries::Ordena(int columna, bool cambiaDireccion)
{
    columna_ = qBound(0, columna, int(kCampos.size()) - 1);
    if (cambiaDireccion)
        direccion_ = direccion_ == QLatin1String(" ASC") ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
    lblBuscar->setText("Buscar por " + kCampos[columna_]);
    Busca();
}

void TFrmBuscaSeries::accept()
{
    const QString tecleado = edtBuscar->text().trimmed();
    const QString numero = NumeroActual();
    edtBuscar->setText(numero);
    if (numero.isEmpty()) {
        MuestraAviso(false, false, "Serie " + tecleado + " no existente");
        edtBuscar->setFocus();
        return;
    }
    QDialog::accept();
}

void TFrmBuscaSeries::reject()
{
    if (GridSeries->hasFocus()) {
        edtBuscar->setFocus();
        return;
    }
    QDialog::reject();
}

bool TFrmBuscaSeries::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto* k = static_cast<QKeyEvent*>(event);
    if (watched == edtBuscar) {
        if (k->key() == Qt::Key_F2) {
            // a single column: it stays on it
            Ordena(columna_ + ((k->modifiers() & Qt::ShiftModifier) ? -1 : 1), false);
            return true;
        }
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Down) {
            GridSeries->setFocus();
            if (!GridSeries->currentIndex().isValid() && modelo_->rowCount() > 0)
                GridSeries->setCurrentIndex(modelo_->index(0, 0));
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            QDialog::reject();
            return true;
        }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            accept();
            return true;
        }
    } else if (watched == GridSeries) {
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            accept();
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            edtBuscar->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool BuscaSerieDisponible(const QString& articulo, const QString& descripcion, QString& serie)
{
    if (!DMComun)
        return false;
    TFrmBuscaSeries forma(articulo, ui::Parent());
    forma.setWindowTitle(QString::fromUtf8("Artículo ") + articulo + " " + descripcion);
    forma.FormShow();
    if (ui::RunModal(forma) != QDialog::Accepted)
        return false;
    serie = NumeroActual();
    return !serie.isEmpty();
}
