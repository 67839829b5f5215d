/*
 * Builds 3DS file bytes from nested little-endian chunks. Chunk writes a 2-byte id and a 4-byte
 * length that counts its own 6-byte header as well as the payload. Mesh places the vertex list and
 * the face list inside a mesh chunk, then an object chunk, then the outer chunks. Pyramid is the
 * model the preview tests read.
 */
#pragma once

#include <QByteArray>
#include <QtEndian>
#include <initializer_list>
#include <utility>

// A minimal 3DS file made in code: one object with the given vertices and triangles.
namespace model3ds {

inline QByteArray Chunk(quint16 id, const QByteArray& payload) {
  QByteArray out(6, '\0');
  qToLittleEndian<quint16>(id, out.data());
  // A 10-byte payload gives a length of 16, because the header counts itself.
  qToLittleEndian<quint32>(quint32(6 + payload.size()), out.data() + 2);
  return out + payload;
}

inline QByteArray U16(quint16 v) {
  QByteArray b(2, '\0');
  qToLittleEndian(v, b.data());
  return b;
}

inline QByteArray F32(float v) {
  QByteArray b(4, '\0');
  qToLittleEndian(v, b.data());
  return b;
}

inline QByteArray Mesh(std::initializer_list<std::initializer_list<float>> vertices,
                       std::initializer_list<std::initializer_list<quint16>> faces) {
  // A 16-bit count comes first, followed by three floats per vertex.
  QByteArray verts = U16(quint16(vertices.size()));
  for (const auto& v : vertices)
    for (float c : v) verts += F32(c);
  QByteArray tris = U16(quint16(faces.size()));
  for (const auto& f : faces) {
    for (quint16 i : f) tris += U16(i);
    tris += U16(0);  // face flags
  }
  const QByteArray mesh = Chunk(0x4100, Chunk(0x4110, verts) + Chunk(0x4120, tris));
  // The object name is written with its terminating zero, so 4 bytes.
  const QByteArray object = Chunk(0x4000, QByteArray("box", 4) + mesh);
  return Chunk(0x4D4D, Chunk(0x0002, QByteArray("\x03\x00\x00\x00", 4)) + Chunk(0x3D3D, object));
}

inline QByteArray Pyramid() {
  // A square base at z = 0 with its apex at (5, 5, 8): four side triangles and two that split the
  // base.
  return Mesh({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {5, 5, 8}},
              {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}, {0, 2, 1}, {0, 3, 2}});
}

}  // namespace model3ds
