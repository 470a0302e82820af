-- the seeded database has no company row: one first, for the settings that follow
insert into generales (sucursal_matriz) select '' from dual where not exists (select * from generales);
update generales set sucursal_matriz = '001', numero_sucursal = '001', nombre_empresa = 'Mi Empresa S.A. de C.V.', decimales = 2, separador_articulos = '-', hora_inicio_nuevo_dia = '1900-01-01 00:00:00', precios_con_impuesto_incluido = 'S';
insert into sucursales (id_sucursal,nombre) values ('001','CENTRO');
insert into sucursales (id_sucursal,nombre) values ('002','NORTE');
delete from impuestos;
insert into impuestos (cod_impuesto,descripcion,porcentaje,iva_o_ieps) values ('A','IVA 16%',16,'I');
insert into impuestos (cod_impuesto,descripcion,porcentaje,iva_o_ieps) values ('T','IVA TASA 0',0,'I');
insert into impuestos (cod_impuesto,descripcion,porcentaje,iva_o_ieps) values ('P','IEPS 8%',8,'E');
delete from movimientos_tipos;
insert into movimientos_tipos (codigo_movimiento,descripcion,tipo_de_operacion) values ('010','VENTA MOSTRADOR','V');
insert into movimientos_tipos (codigo_movimiento,descripcion,tipo_de_operacion) values ('020','DEVOLUCION','T');
insert into movimientos_tipos (codigo_movimiento,descripcion,tipo_de_operacion) values ('COMP','COMPRA','M');
-- movement 1 of branch 001: VAT alone, VAT and excise, excise alone, no tax
insert into movimientos_maestro (id_movimiento,sucursal,cod_movimiento,fecha_hora_movim,fecha_hora_corte) values (1,'001','010','2024-03-05 11:00:00','2024-03-05 21:00:00');
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cantidad,total_neto,valor_iva,valor_ieps,codigo_iva,codigo_ieps) values (1,'001',1,'A1',-1,116,16,0,'A','');
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cantidad,total_neto,valor_iva,valor_ieps,codigo_iva,codigo_ieps) values (1,'001',2,'A2',-1,125.28,17.28,8,'A','P');
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cantidad,total_neto,valor_iva,valor_ieps,codigo_iva,codigo_ieps) values (1,'001',3,'A3',-2,108,0,8,'','P');
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cantidad,total_neto,valor_iva,valor_ieps,codigo_iva,codigo_ieps) values (1,'001',4,'A4',-1,50,0,0,'','');
-- the same movement number in branch 002: counted once, in its own branch
insert into movimientos_maestro (id_movimiento,sucursal,cod_movimiento,fecha_hora_movim,fecha_hora_corte) values (1,'002','010','2024-03-06 11:00:00','2024-03-06 21:00:00');
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cantidad,total_neto,valor_iva,valor_ieps,codigo_iva,codigo_ieps) values (1,'002',1,'A1',-1,58,8,0,'A','');
-- a return of the VAT line: its own line under its type
insert into movimientos_maestro (id_movimiento,sucursal,cod_movimiento,fecha_hora_movim,fecha_hora_corte) values (2,'001','020','2024-03-07 11:00:00','2024-03-07 21:00:00');
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cantidad,total_neto,valor_iva,valor_ieps,codigo_iva,codigo_ieps) values (2,'001',1,'A1',1,-58,-8,0,'A','');
-- after the period
insert into movimientos_maestro (id_movimiento,sucursal,cod_movimiento,fecha_hora_movim,fecha_hora_corte) values (3,'001','010','2024-04-01 11:00:00','2024-04-01 21:00:00');
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cantidad,total_neto,valor_iva,valor_ieps,codigo_iva,codigo_ieps) values (3,'001',1,'A1',-1,1160,160,0,'A','');
