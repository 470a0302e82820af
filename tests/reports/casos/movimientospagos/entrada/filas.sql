-- the seeded database has no company row: one first, for the settings that follow
insert into generales (sucursal_matriz) select '' from dual where not exists (select * from generales);
update generales set sucursal_matriz = '001', numero_sucursal = '001', nombre_empresa = 'Mi Empresa S.A. de C.V.', decimales = 2, separador_articulos = '-';
insert into sucursales (id_sucursal,nombre) values ('001','CENTRO');
delete from movimientos_tipos;
insert into movimientos_tipos (codigo_movimiento,descripcion,tipo_de_operacion) values ('010','VENTA MOSTRADOR','V');
insert into articulos_maestro (cod_articulo,descripcion_larga) values ('CAMISA','CAMISA MANGA LARGA');
insert into articulos_maestro (cod_articulo,descripcion_larga) values ('PANTALON','PANTALON MEZCLILLA');
-- ticket 7: two lines paid 100 cash and 50 card
insert into movimientos_maestro (id_movimiento,sucursal,cod_movimiento,fecha_hora_movim,num_documento,num_factura,cajero_corte,total_movimiento) values (1,'001','010','2024-03-05 10:15:20',7,0,'C1',150);
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cod_atributo1,cod_atributo2,cantidad,total_neto) values (1,'001',1,'CAMISA','ROJ','CH',-1,100);
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cantidad,total_neto) values (1,'001',2,'PANTALON',-1,50);
insert into cortes_detalle (sucursal,fecha_hora_corte,cajero_corte,folio_corte,id_movimiento,fecha_hora_movim,id_pago,sigla_pago,importe_pago_pesos,cod_movimiento) values ('001','2024-03-05 21:00:00','C1',1,1,'2024-03-05 10:15:20',1,'EFE',100,'010');
insert into cortes_detalle (sucursal,fecha_hora_corte,cajero_corte,folio_corte,id_movimiento,fecha_hora_movim,id_pago,sigla_pago,importe_pago_pesos,cod_movimiento) values ('001','2024-03-05 21:00:00','C1',1,1,'2024-03-05 10:15:20',2,'TAR',50,'010');
-- ticket 8: paid one cent short of its total
insert into movimientos_maestro (id_movimiento,sucursal,cod_movimiento,fecha_hora_movim,num_documento,num_factura,cajero_corte,total_movimiento) values (2,'001','010','2024-03-06 12:00:00',8,15,'C1',99.99);
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cantidad,total_neto) values (2,'001',1,'PANTALON',-2,99.99);
insert into cortes_detalle (sucursal,fecha_hora_corte,cajero_corte,folio_corte,id_movimiento,fecha_hora_movim,id_pago,sigla_pago,importe_pago_pesos,cod_movimiento) values ('001','2024-03-06 21:00:00','C1',1,2,'2024-03-06 12:00:00',1,'EFE',99.98,'010');
-- ticket 9: no cut rows, not listed
insert into movimientos_maestro (id_movimiento,sucursal,cod_movimiento,fecha_hora_movim,num_documento,cajero_corte,total_movimiento) values (3,'001','010','2024-03-06 13:00:00',9,'C1',100);
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cantidad,total_neto) values (3,'001',1,'CAMISA',-1,100);
