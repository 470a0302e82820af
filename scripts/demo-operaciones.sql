-- The demo's operations: what the till's and the back office's windows need
-- beyond the installer's seed rows.
-- * The invoices (012, 070, 071) print with the demo's text format
--   FACTURA_GRAFICA.fdi, which scripts/demo puts into the scripts folder;
--   the back office's format editor opens and saves that same file.
-- * ABON: customer credit payments, chosen in the till's operation
--   selector; the customer is asked at its start.
-- * 080: supplier orders, the operation the purchase plan registers.
-- Run once on a newly created demo database.
UPDATE movimientos_tipos SET formato_impresion = 'FACTURA_GRAFICA.FDI'
  WHERE codigo_movimiento IN ('012', '070', '071');
INSERT INTO movimientos_tipos (codigo_movimiento, descripcion, tipo_de_operacion, tipo_movim, afecta_costos,
                               pide_provedor, pedir_cliente, pide_vendedor, imprime_logo_empresa, ticket_o_factura,
                               formato_impresion, puerto_impresion_factura)
  SELECT 'ABON', 'ABONO DE CLIENTES', 'B', 'S', 'N', 'N', 'E', 'N', 'N', 'T', '', 'T'
  FROM DUAL
  WHERE NOT EXISTS (SELECT 1 FROM movimientos_tipos WHERE codigo_movimiento = 'ABON');
INSERT INTO movimientos_tipos (codigo_movimiento, descripcion, tipo_de_operacion, tipo_movim, afecta_costos,
                               pide_provedor, pedir_cliente, imprime_logo_empresa, ticket_o_factura,
                               formato_impresion, puerto_impresion_factura)
  SELECT '080', 'PEDIDOS A PROVEEDOR', 'M', 'E', 'A', 'S', 'N', 'N', '', '', ''
  FROM DUAL
  WHERE NOT EXISTS (SELECT 1 FROM movimientos_tipos WHERE codigo_movimiento = '080');
