-- The demo's chart of accounts (branch 001, income entries): its two
-- departments credit sales, its tenders charge cash, bank and the points
-- owed to customers, VAT is
-- taken out of the taxed sales, the cost of sales leaves the inventory, and
-- cut and rounding differences have their accounts.
-- Run once on a newly created demo database.
INSERT INTO cuentas_contables (cuenta_poliza, descripcion, tipo_cuenta, tipo_poliza, cuenta_transfiere1,
                               ptje_transfiere1, cuenta_transfiere2, ptje_transfiere2, sucursal,
                               tipo_transferencia) VALUES
  ('1101', 'CAJA EFECTIVO', 'C', 'I', '', 0, '', 0, '001', ''),
  ('1102', 'BANCOS TARJETAS', 'C', 'I', '', 0, '', 0, '001', ''),
  ('2102', 'PUNTOS POR REDIMIR', 'C', 'I', '', 0, '', 0, '001', ''),
  ('2101', 'IVA TRASLADADO', 'A', 'I', '', 0, '', 0, '001', ''),
  ('4101', 'VENTAS GRAVADAS', 'A', 'I', '2101', 16, '', 0, '001', 'I'),
  ('4102', 'VENTAS EXENTAS', 'A', 'I', '', 0, '', 0, '001', ''),
  ('1151', 'INVENTARIO', 'A', 'I', '', 0, '', 0, '001', ''),
  ('5101', 'COSTO DE VENTAS', 'C', 'I', '', 0, '', 0, '001', ''),
  ('6101', 'FALTANTE/SOBRANTE', 'A', 'I', '', 0, '', 0, '001', ''),
  ('6201', 'DIFERENCIA REDONDEO', 'A', 'I', '', 0, '', 0, '001', '');
UPDATE categorias_maestro SET cuenta_ingresos = '4101', cuenta_poliza_ventas = '4101'
  WHERE cod_definicion = '1' AND cod_categoria = '01';
UPDATE categorias_maestro SET cuenta_ingresos = '4102', cuenta_poliza_ventas = '4102'
  WHERE cod_definicion = '1' AND cod_categoria = '02';
UPDATE pagos SET cuenta_poliza = '1101' WHERE cod_pago = 'EFE';
UPDATE pagos SET cuenta_poliza = '1102' WHERE cod_pago = 'BAN';
UPDATE impuestos SET cuenta_contable = '2101' WHERE cod_impuesto = 'A';
