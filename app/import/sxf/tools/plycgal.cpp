// Writes PLY files with CGAL for the PLY import's tests and benchmark:
//   plycgal copy IN OUT   IN read by CGAL, written as binary little-endian
//   plycgal grid N OUT    a connected grid mesh of at least N triangles
#include <CGAL/IO/io.h>
#include <CGAL/Simple_cartesian.h>
#include <CGAL/Surface_mesh.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using Kernel = CGAL::Simple_cartesian<double>;
using Mesh = CGAL::Surface_mesh<Kernel::Point_3>;

bool writeBinary(const Mesh& mesh, const char* path)
{
    std::ofstream out(path, std::ios::binary);
    CGAL::IO::set_binary_mode(out);
    return CGAL::IO::write_PLY(out, mesh) && out.good();
}

// Squares of a rows x columns grid, two triangles each.
Mesh grid(long long triangles)
{
    Mesh mesh;
    long long columns = 1000, rows = (triangles / 2 + columns - 1) / columns;
    if (rows < 1) rows = 1;
    std::vector<Mesh::Vertex_index> v;
    v.reserve(static_cast<size_t>((rows + 1) * (columns + 1)));
    for (long long r = 0; r <= rows; ++r)
        for (long long c = 0; c <= columns; ++c)
            v.push_back(mesh.add_vertex(Kernel::Point_3(static_cast<double>(c), static_cast<double>(r), 0.0)));
    const auto at = [&](long long r, long long c) { return v[static_cast<size_t>(r * (columns + 1) + c)]; };
    for (long long r = 0; r < rows; ++r)
        for (long long c = 0; c < columns; ++c) {
            mesh.add_face(at(r, c), at(r, c + 1), at(r + 1, c));
            mesh.add_face(at(r, c + 1), at(r + 1, c + 1), at(r + 1, c));
        }
    return mesh;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "copy") {
        Mesh mesh;
        std::ifstream in(argv[2], std::ios::binary);
        if (!CGAL::IO::read_PLY(in, mesh)) return 2;
        return writeBinary(mesh, argv[3]) ? 0 : 3;
    }
    if (argc == 4 && std::string(argv[1]) == "grid") return writeBinary(grid(std::atoll(argv[2])), argv[3]) ? 0 : 3;
    std::fprintf(stderr, "usage: plycgal copy IN OUT | grid N OUT\n");
    return 1;
}
