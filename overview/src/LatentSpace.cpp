#include "LatentSpace.h"

#include <algorithm>
#include <cmath>

#include "ParallelRanges.h"

namespace kelvo_overview {

namespace {

// Extra directions of the range finder beyond those kept.
constexpr size_t kOversampling = 10;

// Fewest documents a thread multiplies: below that, starting it costs more
// than it saves.
constexpr size_t kDocumentsPerPart = 512;

// Fewest terms a thread multiplies.
constexpr size_t kTermsPerPart = 4096;

// Fewest pseudo-random numbers a thread makes.
constexpr size_t kRandomPerPart = 65536;

// Fewest entries of a Gram matrix a thread sums.
constexpr size_t kEntriesPerPart = 64;

// splitmix64: the start vectors, the same numbers on every platform.
constexpr uint64_t kRandomStep = 0x9E3779B97F4A7C15ull;  // its increment

uint64_t NextRandom(uint64_t* state) {
  uint64_t z = (*state += kRandomStep);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Makes the columns of the row-major m x d matrix orthonormal; a column that depends on the earlier
// ones is set to zero. Each pass is one Cholesky QR; two make the columns orthonormal to rounding.
void Orthonormalize(WorkerTeam& team, std::vector<float>* matrix, size_t d, int passes) {
  const size_t m = matrix->size() / d;
  std::vector<double> gram(d * d);
  for (int pass = 0; pass < passes; ++pass) {
    std::fill(gram.begin(), gram.end(), 0.0);
    // Each thread sums its own entries of the lower triangle over every
    // row, in row order: the same sums for every thread count.
    ParallelRanges(team, d * (d + 1) / 2, team.threads(), kEntriesPerPart,
                   [&](size_t, size_t begin, size_t end) {
                     size_t i = 0;
                     while ((i + 1) * (i + 2) / 2 <= begin) ++i;
                     const size_t firstRow = i;
                     for (size_t r = 0; r < m; ++r) {
                       const float* x = matrix->data() + r * d;
                       size_t at = firstRow * (firstRow + 1) / 2;
                       for (size_t row = firstRow; at < end; ++row) {
                         const double xi = x[row];
                         double* g = &gram[row * d];
                         const size_t j0 = begin > at ? begin - at : 0;
                         const size_t j1 = std::min(row + 1, end - at);
                         for (size_t j = j0; j < j1; ++j) g[j] += xi * x[j];
                         at += row + 1;
                       }
                     }
                   });
    // Cholesky: gram = L L^T, L in the lower triangle.
    double trace = 0;
    for (size_t i = 0; i < d; ++i) trace += gram[i * d + i];
    const double tiny = trace * 1e-12 + 1e-300;
    std::vector<uint8_t> dead(d, 0);
    for (size_t j = 0; j < d; ++j) {
      double diag = gram[j * d + j];
      for (size_t k = 0; k < j; ++k) diag -= gram[j * d + k] * gram[j * d + k];
      if (diag <= tiny) {
        dead[j] = 1;
        for (size_t i = j; i < d; ++i) gram[i * d + j] = 0;
        gram[j * d + j] = 1;
        continue;
      }
      const double l = std::sqrt(diag);
      gram[j * d + j] = l;
      for (size_t i = j + 1; i < d; ++i) {
        double s = gram[i * d + j];
        for (size_t k = 0; k < j; ++k) s -= gram[i * d + k] * gram[j * d + k];
        gram[i * d + j] = s / l;
      }
    }
    // Each row x becomes q with q L^T = x (forward substitution), rows
    // on threads of their own.
    ParallelRanges(team, m, team.threads(), kDocumentsPerPart,
                   [&](size_t, size_t begin, size_t end) {
                     std::vector<double> row(d);
                     for (size_t r = begin; r < end; ++r) {
                       float* x = matrix->data() + r * d;
                       for (size_t j = 0; j < d; ++j) {
                         double s = x[j];
                         for (size_t k = 0; k < j; ++k) s -= gram[j * d + k] * row[k];
                         row[j] = dead[j] ? 0.0 : s / gram[j * d + j];
                       }
                       for (size_t j = 0; j < d; ++j) x[j] = static_cast<float>(row[j]);
                     }
                   });
  }
}

// out (n x d) = A in (V x d): each document row times the term rows.
void TimesTerms(WorkerTeam& team, const TermVectors& a, const std::vector<float>& in, size_t d,
                std::vector<float>* out) {
  out->assign(a.documentCount() * d, 0.0f);
  // Each document's row is its own: the rows are shared out among threads.
  ParallelRanges(team, a.documentCount(), team.threads(), kDocumentsPerPart,
                 [&](size_t, size_t begin, size_t end) {
                   for (size_t doc = begin; doc < end; ++doc) {
                     float* y = out->data() + doc * d;
                     for (const TermWeight* e = a.begin(doc); e != a.end(doc); ++e) {
                       const float* x = in.data() + static_cast<size_t>(e->term) * d;
                       const float w = e->weight;
                       for (size_t j = 0; j < d; ++j) y[j] += w * x[j];
                     }
                   }
                 });
}

// out (V x d) = A^T in (n x d).
void TimesDocuments(WorkerTeam& team, const TermVectors& a, const std::vector<float>& in, size_t d,
                    std::vector<float>* out) {
  out->assign(static_cast<size_t>(a.termCount()) * d, 0.0f);
  // Each thread takes a range of terms and reads every document for them,
  // so that a term's row adds its documents in ascending order.
  ParallelRanges(team, a.termCount(), team.threads(), kTermsPerPart,
                 [&](size_t, size_t begin, size_t end) {
                   for (size_t doc = 0; doc < a.documentCount(); ++doc) {
                     const float* x = in.data() + doc * d;
                     for (const TermWeight* e = a.begin(doc); e != a.end(doc); ++e) {
                       if (e->term < begin || e->term >= end) continue;
                       float* z = out->data() + static_cast<size_t>(e->term) * d;
                       const float w = e->weight;
                       for (size_t j = 0; j < d; ++j) z[j] += w * x[j];
                     }
                   }
                 });
}

// Eigenvectors of the symmetric l x l matrix a (row-major, destroyed) by
// cyclic Jacobi rotations: *values gets the eigenvalues, the columns of
// *vectors the eigenvectors.
void SymmetricEigen(std::vector<double>* a, size_t l, std::vector<double>* values,
                    std::vector<double>* vectors) {
  std::vector<double>& m = *a;
  std::vector<double>& w = *vectors;
  w.assign(l * l, 0.0);
  for (size_t i = 0; i < l; ++i) w[i * l + i] = 1;
  for (int sweep = 0; sweep < 60; ++sweep) {
    double off = 0;
    double all = 0;
    for (size_t i = 0; i < l; ++i) {
      for (size_t j = 0; j < l; ++j) {
        all += m[i * l + j] * m[i * l + j];
        if (i != j) off += m[i * l + j] * m[i * l + j];
      }
    }
    if (off <= 1e-22 * all) break;
    for (size_t p = 0; p < l; ++p) {
      for (size_t q = p + 1; q < l; ++q) {
        const double apq = m[p * l + q];
        if (std::fabs(apq) < 1e-300) continue;
        const double theta = (m[q * l + q] - m[p * l + p]) / (2 * apq);
        const double t =
            (theta >= 0 ? 1.0 : -1.0) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
        const double c = 1 / std::sqrt(t * t + 1);
        const double sn = t * c;
        for (size_t k = 0; k < l; ++k) {
          const double akp = m[k * l + p];
          const double akq = m[k * l + q];
          m[k * l + p] = c * akp - sn * akq;
          m[k * l + q] = sn * akp + c * akq;
        }
        for (size_t k = 0; k < l; ++k) {
          const double apk = m[p * l + k];
          const double aqk = m[q * l + k];
          m[p * l + k] = c * apk - sn * aqk;
          m[q * l + k] = sn * apk + c * aqk;
        }
        for (size_t k = 0; k < l; ++k) {
          const double wkp = w[k * l + p];
          const double wkq = w[k * l + q];
          w[k * l + p] = c * wkp - sn * wkq;
          w[k * l + q] = sn * wkp + c * wkq;
        }
      }
    }
  }
  values->resize(l);
  for (size_t i = 0; i < l; ++i) (*values)[i] = m[i * l + i];
}

}  // namespace

void LatentSpace::Build(WorkerTeam& team, const TermVectors& vectors, size_t dims, int powerSteps,
                        uint64_t seed) {
  const size_t n = vectors.documentCount();
  const size_t v = vectors.termCount();
  const size_t most = std::max<size_t>(1, std::min(n, v));
  dims_ = std::max<size_t>(1, std::min(dims, most));
  // The range is found with a few more directions than kept.
  const size_t l = std::min(most, dims_ + kOversampling);
  // Start: a pseudo-random V x l matrix, entries in [-1, 1).
  std::vector<float> terms(v * l);
  // Entry i is the (i + 1)th number from the seed: the sequence's state
  // after i steps is seed + i times its increment, so the entries are
  // filled on threads.
  ParallelRanges(
      team, terms.size(), team.threads(), kRandomPerPart, [&](size_t, size_t begin, size_t end) {
        uint64_t state = seed + static_cast<uint64_t>(begin) * kRandomStep;
        for (size_t i = begin; i < end; ++i) {
          terms[i] =
              static_cast<float>(static_cast<double>(NextRandom(&state) >> 40) / 8388608.0 - 1.0);
        }
      });
  std::vector<float> docs;
  TimesTerms(team, vectors, terms, l, &docs);
  // Subspace iteration, kept stable by orthonormalising the (shorter)
  // document side.
  for (int step = 0; step < powerSteps; ++step) {
    Orthonormalize(team, &docs, l, 1);
    TimesDocuments(team, vectors, docs, l, &terms);
    TimesTerms(team, vectors, terms, l, &docs);
  }
  // Q (n x l) spans the range; with B = Q^T A, B B^T = Q^T (A A^T Q) holds
  // the squared singular values and the left vectors in Q's basis.
  Orthonormalize(team, &docs, l, 2);
  TimesDocuments(team, vectors, docs, l, &terms);
  std::vector<float> twice;
  TimesTerms(team, vectors, terms, l, &twice);
  std::vector<float>().swap(terms);
  std::vector<double> gram(l * l, 0.0);
  // Each thread sums its own rows of the matrix over every document, in
  // document order.
  ParallelRanges(team, l, team.threads(), 1, [&](size_t, size_t begin, size_t end) {
    for (size_t doc = 0; doc < n; ++doc) {
      const float* q = docs.data() + doc * l;
      const float* y = twice.data() + doc * l;
      for (size_t i = begin; i < end; ++i) {
        const double qi = q[i];
        for (size_t j = 0; j < l; ++j) gram[i * l + j] += qi * y[j];
      }
    }
  });
  std::vector<float>().swap(twice);
  for (size_t i = 0; i < l; ++i) {
    for (size_t j = i + 1; j < l; ++j) {
      const double mean = (gram[i * l + j] + gram[j * l + i]) / 2;
      gram[i * l + j] = mean;
      gram[j * l + i] = mean;
    }
  }
  std::vector<double> values;
  std::vector<double> w;
  SymmetricEigen(&gram, l, &values, &w);
  // The dims_ largest, ties to the lower index.
  std::vector<size_t> order(l);
  for (size_t i = 0; i < l; ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&values](size_t x, size_t y) {
    return values[x] != values[y] ? values[x] > values[y] : x < y;
  });
  // Document coordinates U S = Q W S, S = sqrt of the eigenvalues.
  const size_t d = dims_;
  std::vector<double> project(l * d);
  for (size_t j = 0; j < d; ++j) {
    const double sigma = std::sqrt(std::max(0.0, values[order[j]]));
    for (size_t i = 0; i < l; ++i) project[i * d + j] = w[i * l + order[j]] * sigma;
  }
  rows_.assign(n * d, 0.0f);
  // Each document's coordinates are its own: documents on threads.
  ParallelRanges(team, n, team.threads(), kDocumentsPerPart, [&](size_t, size_t begin, size_t end) {
    std::vector<double> y(d);
    for (size_t doc = begin; doc < end; ++doc) {
      const float* q = docs.data() + doc * l;
      std::fill(y.begin(), y.end(), 0.0);
      for (size_t i = 0; i < l; ++i) {
        const double qi = q[i];
        for (size_t j = 0; j < d; ++j) y[j] += qi * project[i * d + j];
      }
      double norm = 0;
      for (size_t j = 0; j < d; ++j) norm += y[j] * y[j];
      const double scale = norm > 0 ? 1 / std::sqrt(norm) : 0;
      for (size_t j = 0; j < d; ++j) rows_[doc * d + j] = static_cast<float>(y[j] * scale);
    }
  });
}

float DotRows(const float* a, const float* b, size_t dims) {
  float s = 0;
  for (size_t j = 0; j < dims; ++j) s += a[j] * b[j];
  return s;
}

}  // namespace kelvo_overview
