// NURBS curves (elements 18, 19; 2D 10018, 10019): the curve object, power
// polynomials of a curve on one knot interval, and the entry routines that
// flatten, differentiate and reverse curves.
//
// Element layout: header; payload 0 (degree p, -); payload 1 (-, m, the
// number of control values n * dim); the m values; a count word whose high
// int32 is n, the n weights; a count word, the n + p + 1 knots.
//
// Statuses, also in azerr (except 5 for a code that is not a NURBS curve):
// 5 not a NURBS element, or more parameters than the output holds; 9 fewer
// control points than the order, or an element whose counts run past it.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

#ifdef __cplusplus
#include <memory>
#include <vector>

// A polynomial of degree d: coefficient i belongs to t^i.
class amPoly {
public:
    explicit amPoly(int32_t degree = 0) : c_(static_cast<size_t>(degree < 0 ? 0 : degree) + 1, 0.0) {}
    int32_t degree() const { return static_cast<int32_t>(c_.size()) - 1; }
    double& operator[](int32_t i) { return c_[static_cast<size_t>(i)]; }
    double operator[](int32_t i) const { return c_[static_cast<size_t>(i)]; }
    amPoly& add(const amPoly& other);
    amPoly& negate();
    amPoly& scale(double s);
    amPoly product(const amPoly& other) const;
    amPoly derivative() const;
    double value(double t) const;
    // Real roots in [a, b] where |p| <= c, increasing within each monotone piece.
    std::vector<double> roots(double a, double b, double c) const;

private:
    std::vector<double> c_;
};

// A NURBS curve over control points, weights and knots, either the
// caller's arrays (attach) or its own (create, copy).
class amNurbsCurve {
public:
    static std::unique_ptr<amNurbsCurve> attach(int32_t dim, int32_t n, int32_t degree, double* points,
                                                double* weights, double* knots);
    static std::unique_ptr<amNurbsCurve> create(int32_t dim, int32_t n, int32_t degree);
    std::unique_ptr<amNurbsCurve> copy() const;

    int32_t dim() const { return dim_; }
    int32_t count() const { return count_; }
    int32_t order() const { return order_; }
    int32_t knotCount() const { return count_ + order_; }
    void range(double* first, double* last) const;
    const double* point(int32_t i) const { return rows_[static_cast<size_t>(i)]; }
    void setPoint(int32_t i, const double* values);
    void setKnot(int32_t i, double value) { knots_[i] = value; }
    void setWeight(int32_t i, double value) { weights_[i] = value; }
    void copyPoints(double* out) const;
    void copyWeights(double* out) const;
    void copyKnots(double* out) const;

    // N(i, k)(t) and N'(i, order)(t).
    double basis(int32_t i, int32_t k, double t) const;
    double basisDerivative(int32_t i, double t) const;
    // C(t) and C'(t); false when the weighted basis sum at t is 0 (out untouched).
    bool pointAt(double t, double* out) const;
    bool derivativeAt(double t, double* out) const;
    // Every control point P becomes M (P, 1): dim rows of dim + 1 doubles.
    void transform(const double* matrix);
    amPoly spanBasis(int32_t i, int32_t j) const;
    // The span basis polynomials of N(j - order + 1 .. j, order) on interval
    // j, in u where t = origin + scale u (by default u is t itself; the
    // interval's own start and length keep the coefficients well
    // conditioned far from t = 0).
    std::vector<amPoly> spanBases(int32_t j, double origin = 0, double scale = 1) const;
    amPoly spanNumerator(int32_t c, int32_t j, double origin = 0, double scale = 1) const;
    amPoly spanDenominator(int32_t j, double origin = 0, double scale = 1) const;
    void reverse();

private:
    amNurbsCurve() = default;
    void bindRows();
    int32_t dim_ = 0, count_ = 0, order_ = 0;
    std::vector<double*> rows_;
    double* points_ = nullptr;
    double* knots_ = nullptr;
    double* weights_ = nullptr;
    std::vector<double> ownPoints_, ownKnots_, ownWeights_;
};
#endif

KV_BEGIN_C

// Flattens a curve at the tolerance (largest distance from a chord): the
// points (dim doubles each) at knots[0] and at the interval splits; written
// in points. 0, 5 more points than capacity / dim, 9 n below degree + 1
// or a degree above 16.
KV_EXPORT int32_t agNurbsToPoints(int32_t dim, int32_t degree, int32_t n, const double* points,
                                  const double* weights, const double* knots, double tolerance, double* out,
                                  int32_t capacity, int32_t* written);
// A NURBS element at tolerance 1.0; written in doubles (untouched on failure).
KV_EXPORT int32_t agNurbsElemToPoints(const double* element, int32_t unused, double* out, int32_t capacity,
                                      int32_t* written);
KV_EXPORT int32_t agNurbsDerivAt(int32_t dim, int32_t degree, int32_t n, const double* points,
                                 const double* weights, const double* knots, double t, double* out);
// The derivatives at both ends of the parameter range.
KV_EXPORT int32_t agNurbsElemEndTangents(const double* element, double* start, double* end);
// Copies words of element to out and reverses the copy when it is a NURBS
// element; 5 (azerr untouched) for any other code, after the copy.
KV_EXPORT int32_t agNurbsElemReverse(const double* element, int32_t words, double* out);
KV_EXPORT int32_t agNurbsRev(const double* element, int32_t words, double* out);
// Copies the arrays (the knots only when they differ) and reverses the copy:
// points and weights in reverse order, knot i = -(knot m - 1 - i).
KV_EXPORT void agNurbsReverse(int32_t dim, int32_t degree, int32_t n, const double* points, const double* weights,
                              const double* knots, double* outPoints, double* outWeights, double* outKnots);

KV_END_C
