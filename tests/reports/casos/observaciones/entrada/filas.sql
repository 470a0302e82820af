-- the seeded database has no company row: one first, for the settings that follow
insert into generales (sucursal_matriz) select '' from dual where not exists (select * from generales);
update generales set sucursal_matriz = '001', numero_sucursal = '001', nombre_empresa = 'Mi Empresa S.A. de C.V.', decimales = 2, separador_articulos = '-', hora_inicio_nuevo_dia = '1900-01-01 04:00:00', precios_con_impuesto_incluido = 'S';
insert into sucursales (id_sucursal,nombre) values ('001','CENTRO');
insert into sucursales (id_sucursal,nombre) values ('002','NORTE');
insert into fun_usuarios (clave_usuario,nombre) values ('C1','CAJERA UNO');
delete from movimientos_tipos;
insert into movimientos_tipos (codigo_movimiento,descripcion,tipo_de_operacion) values ('010','VENTA MOSTRADOR','V');
insert into articulos_maestro (cod_articulo,descripcion_larga) values ('TELA','TELA POR METRO');
insert into articulos_maestro (cod_articulo,descripcion_larga) values ('LIST','LISTON');
-- the day begins at 04:00: 23:00 of the day before the first date is in
insert into movimientos_maestro (id_movimiento,sucursal,cod_movimiento,fecha_hora_movim,cajero_corte) values (1,'001','010','2024-03-04 23:00:00','C1');
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cantidad,total_neto,valor_iva,es_un_componente,observaciones) values (1,'001',1,'TELA',-1.5,174,24,'N','CORTE RECTO');
-- two remarked lines of one ticket, no cashier; a line without remark, a component with one
insert into movimientos_maestro (id_movimiento,sucursal,cod_movimiento,fecha_hora_movim,cajero_corte) values (2,'001','010','2024-03-05 10:00:00','');
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cantidad,total_neto,valor_iva,es_un_componente,observaciones) values (2,'001',1,'LIST',-2,23.2,3.2,'N','ROJO');
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cantidad,total_neto,valor_iva,es_un_componente,observaciones) values (2,'001',2,'TELA',-1,116,16,'N','');
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cantidad,total_neto,valor_iva,es_un_componente,observaciones) values (2,'001',3,'LIST',-1,0,0,'S','COMPONENTE');
-- 05:00 of the final date is past its business day
insert into movimientos_maestro (id_movimiento,sucursal,cod_movimiento,fecha_hora_movim,cajero_corte) values (3,'001','010','2024-03-06 05:00:00','C1');
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cantidad,total_neto,valor_iva,es_un_componente,observaciones) values (3,'001',1,'TELA',-1,116,16,'N','FUERA');
-- another branch, out of the range
insert into movimientos_maestro (id_movimiento,sucursal,cod_movimiento,fecha_hora_movim,cajero_corte) values (4,'002','010','2024-03-05 10:00:00','C1');
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cantidad,total_neto,valor_iva,es_un_componente,observaciones) values (4,'002',1,'TELA',-1,116,16,'N','OTRA SUCURSAL');
