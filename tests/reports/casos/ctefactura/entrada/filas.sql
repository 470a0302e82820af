update generales set sucursal_matriz = '001', numero_sucursal = '001', hora_inicio_nuevo_dia = '1900-01-01 00:00:00';
insert into sucursales (id_sucursal,nombre) values ('001','CENTRO');
insert into clientes (numero_cliente,sucursal,nombre,rfc) values (1,'001','PUBLICO EN GENERAL','XAXX010101000');
insert into clientes (numero_cliente,sucursal,nombre,rfc) values (2,'001','FERRETERIA DEL CENTRO','FCE010101AB1');
insert into articulos_maestro (cod_articulo,descripcion_larga) values ('A1','MARTILLO');
-- an invoice on credit
insert into movimientos_maestro (id_movimiento,sucursal,num_cliente,sucursal_cliente,tipo_cambio,fecha_hora_factura) values (10,'001',1,'001',1,'2024-03-14 10:15:00');
insert into movimientos_facturas (id_movimiento,sucursal,tipo_movimiento,serie_documento,num_documento,estatus,total_factura,iva_factura) values (10,'001','F','A',125,'N',1160,160);
insert into clientes_cobrar_maestro (sucursal,numero_cliente,sucursal_cliente,id_movim_opera,estatus,importe_cargo) values ('001',1,'001',10,'P',1160);
insert into movimientos_detalle (id_movimiento,sucursal,codigo_articulo,cantidad,total_neto) values (10,'001','A1',-2,1160);
-- a credit note returning it, issued on the 15th, and a cancelled one
insert into movimientos_maestro (id_movimiento,sucursal,num_cliente,sucursal_cliente,tipo_cambio,fecha_hora_factura) values (11,'001',1,'001',1,'2024-03-15 09:00:00');
insert into movimientos_facturas (id_movimiento,sucursal,tipo_movimiento,serie_documento,num_documento,estatus,total_factura,iva_factura) values (11,'001','N','NC',7,'N',116,16);
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cantidad,total_neto,id_movim_cancela) values (11,'001',1,'A1',1,116,10);
insert into movimientos_maestro (id_movimiento,sucursal,num_cliente,sucursal_cliente,tipo_cambio,fecha_hora_factura) values (12,'001',2,'001',1,'2024-03-15 12:00:00');
insert into movimientos_facturas (id_movimiento,sucursal,tipo_movimiento,serie_documento,num_documento,estatus,total_factura,iva_factura) values (12,'001','N','NC',8,'C',116,16);
-- an invoice in dollars, the 1st of April (ordered after the 15th of March)
insert into movimientos_maestro (id_movimiento,sucursal,num_cliente,sucursal_cliente,tipo_cambio,fecha_hora_factura) values (13,'001',2,'001',17.5,'2024-04-01 08:00:00');
insert into movimientos_facturas (id_movimiento,sucursal,tipo_movimiento,serie_documento,num_documento,estatus,total_factura,iva_factura) values (13,'001','F','A',126,'N',100,16);
-- midnight after the final date: out
insert into movimientos_maestro (id_movimiento,sucursal,num_cliente,sucursal_cliente,tipo_cambio,fecha_hora_factura) values (14,'001',1,'001',1,'2024-04-02 00:00:00');
insert into movimientos_facturas (id_movimiento,sucursal,tipo_movimiento,serie_documento,num_documento,estatus,total_factura,iva_factura) values (14,'001','F','A',127,'N',999,0);
