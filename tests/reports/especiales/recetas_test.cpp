// Prescription control: whole calendar days, each returned article with
// the prescription of the line it returns, the reason and batch texts and
// the sales run's own empty message.
#include "Especiales.h"

namespace {

class Recetas : public test::RepEspecial {
protected:
    void SetUp() override
    {
        RepEspecial::SetUp();
        if (!dm)
            return;
        // SetUp does not empty doctors or return reasons, so ignore lets a row left by an earlier
        // test stand.
        Ejecuta("insert ignore into doctores (cedula,nombre,ciudad,cod_postal) values "
                "('CED1','DRA. ANA','PUEBLA','72000')");
        Ejecuta("insert ignore into motivos_devolucion (cod_motivo,descripcion) values "
                "('R','RECETA EQUIVOCADA')");
        Ejecuta("insert into articulos_maestro (cod_articulo,descripcion_larga) values "
                "('CTRL1','CLONAZEPAM'),('CTRL2','DIAZEPAM')");
    }
    // Writes a line and its prescription row under the same movement, branch and line number. For
    // a return, cancela is the id of the movement it returns and receta stays 0, so the number
    // printed has to come from the original sale.
    void Linea(int id, int linea, const QString& articulo, double cantidad, int cancela = 0,
               const QString& motivo = "", int receta = 0)
    {
        Ejecuta(QString("insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,"
                        "id_movim_cancela,motivo_cancela,codigo_articulo,cantidad) values "
                        "(%1,'001',%2,%3,'%4','%5',%6)")
                    .arg(id).arg(linea).arg(cancela).arg(motivo, articulo).arg(cantidad));
        Ejecuta(QString("insert into movimientos_control_recetas (id_movimiento,sucursal,id_articulo,"
                        "cedula_doctor,fecha_receta,id_receta) values (%1,'001',%2,'CED1',"
                        "'2024-03-30',%3)")
                    .arg(id).arg(linea).arg(receta));
    }
    // Writes the header whose time decides whether the lines fall inside the dates asked for.
    void Movimiento(int id, const QString& cuando)
    {
        Ejecuta(QString("insert into movimientos_maestro (id_movimiento,sucursal,tipo_opera,"
                        "fecha_hora_movim) values (%1,'001','V','%2')")
                    .arg(id).arg(cuando));
    }
};

TEST_F(Recetas, SalesOfWholeDaysAndReturnsWithTheirOwnPrescription)
{
    // One minute before midnight still belongs to 31 March, while movement 12, at 00:00 on 1
    // April, must stay out.
    Movimiento(10, "2024-03-31 23:59:00");
    Linea(10, 1, "CTRL1", -1, 0, "", 501);
    Linea(10, 2, "CTRL2", -2, 0, "", 502);
    // the return's lines come in the other order
    Movimiento(11, "2024-03-31 12:00:00");
    Linea(11, 1, "CTRL2", 2, 10, "R");
    Linea(11, 2, "CTRL1", 1, 10, "R");
    Movimiento(12, "2024-04-01 00:00:00");
    Linea(12, 1, "CTRL1", -7, 0, "", 999);
    Abre("recetas", QDate(2024, 3, 31), QDate(2024, 3, 31));
    Opcion("rgpListar", 0);
    ASSERT_TRUE(Acepta().isEmpty());
    // each article in time order: the return (12:00, negative) before the sale
    EXPECT_EQ(Lineas({"DRA. ANA", "Motivo"}),
              (QStringList{"31 Mar 2024 501 30 Mar 2024 CED1 DRA. ANA -1 CLONAZEPAM",
                           "72000 PUEBLA Motivo Cancela: R RECETA EQUIVOCADA",
                           "31 Mar 2024 501 30 Mar 2024 CED1 DRA. ANA 1 CLONAZEPAM",
                           "31 Mar 2024 502 30 Mar 2024 CED1 DRA. ANA -2 DIAZEPAM",
                           "72000 PUEBLA Motivo Cancela: R RECETA EQUIVOCADA",
                           "31 Mar 2024 502 30 Mar 2024 CED1 DRA. ANA 2 DIAZEPAM"}))
        << Texto().toStdString();
    // Prescription 999 belongs only to the movement of 1 April, so its absence proves the upper
    // limit of the range.
    EXPECT_FALSE(Texto().contains("999"));
    const QString pdf = TextoPdf().simplified();
    EXPECT_TRUE(pdf.contains("Reporte de Control de Recetas (Ventas)")) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains("Motivo Cancela: R RECETA EQUIVOCADA"));
}

TEST_F(Recetas, EmptySalesRunEndsItsMessageWithAFullStop)
{
    // No movements are written, so both listings come out empty. The comparison is exact, and the
    // two messages differ only in the full stop that option 0, the sales listing, carries.
    Abre("recetas", QDate(2024, 3, 1), QDate(2024, 3, 31));
    Opcion("rgpListar", 0);
    EXPECT_EQ(Acepta(false),
              QStringList{QString::fromUtf8("No existe información para los datos seleccionados.")});
    // The same window is used again, so the message has to follow the option now chosen and not
    // the previous run.
    Opcion("rgpListar", 1);
    EXPECT_EQ(Acepta(false),
              QStringList{QString::fromUtf8("No existe información para los datos seleccionados")});
}

} // namespace
