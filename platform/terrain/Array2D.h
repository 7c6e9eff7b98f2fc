/*
 * Stores two- and three-dimensional grids in one contiguous vector, with the last index running
 * fastest, and values() hands out that vector in the same order. Element access does not check its
 * indices, so callers must stay within the counts.
 */
#pragma once

#include <vector>

namespace engine {

// A block of values in rows, read and written [row][column]: for terrains, [z][x].
template <class T> class Array2D
{
public:
    Array2D() = default;
    // The members are set in declaration order, so values_ is sized from the clamped counts and
    // must stay declared after them. Array2D(-1, 5) has 0 rows, 5 columns and no values.
    Array2D(int rows, int columns, T fill = T())
        : rows_(rows > 0 ? rows : 0), columns_(columns > 0 ? columns : 0),
          values_(static_cast<size_t>(rows_) * static_cast<size_t>(columns_), fill)
    {
    }

    int rows() const { return rows_; }
    int columns() const { return columns_; }
    // Points at the row's first value, so a second [column] completes the access: with 4 columns,
    // [2][3] is value 2 * 4 + 3 = 11.
    T* operator[](int row) { return values_.data() + static_cast<size_t>(row) * static_cast<size_t>(columns_); }
    const T* operator[](int row) const
    {
        return values_.data() + static_cast<size_t>(row) * static_cast<size_t>(columns_);
    }
    T& operator()(int row, int column) { return (*this)[row][column]; }
    const T& operator()(int row, int column) const { return (*this)[row][column]; }
    const std::vector<T>& values() const { return values_; }

private:
    int rows_ = 0;
    int columns_ = 0;
    std::vector<T> values_;
};

// A block of values [row][column][layer]: for terrain weight maps, [z][x][layer].
template <class T> class Array3D
{
public:
    Array3D() = default;
    Array3D(int rows, int columns, int layers, T fill = T())
        : rows_(rows > 0 ? rows : 0), columns_(columns > 0 ? columns : 0), layers_(layers > 0 ? layers : 0),
          values_(static_cast<size_t>(rows_) * static_cast<size_t>(columns_) * static_cast<size_t>(layers_), fill)
    {
    }

    int rows() const { return rows_; }
    int columns() const { return columns_; }
    int layers() const { return layers_; }
    T& operator()(int row, int column, int layer) { return values_[index(row, column, layer)]; }
    const T& operator()(int row, int column, int layer) const { return values_[index(row, column, layer)]; }
    const std::vector<T>& values() const { return values_; }

private:
    // With 4 columns and 3 layers, (1, 2, 1) gives (1 * 4 + 2) * 3 + 1 = 19. Widening before
    // multiplying avoids int overflow.
    size_t index(int row, int column, int layer) const
    {
        return (static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column)) *
                   static_cast<size_t>(layers_) +
               static_cast<size_t>(layer);
    }

    int rows_ = 0;
    int columns_ = 0;
    int layers_ = 0;
    std::vector<T> values_;
};

} // namespace engine
