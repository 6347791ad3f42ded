// The searches of one path request. The grid search keeps its open points filed by f and taken by (f, order of
// entry), and every point it has seen, with what it was found to be, in one table of grid cells backed by a hash
// table: it expands the points in exactly the order of a search that scans lists, at a cost that grows about as n
// instead of n squared, and tests each point against the obstacles once.
#include "field/PathSearch.h"

#include "field/HitBox.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace
{

constexpr double gGridStep = 20;
constexpr double gSightStep = 10;

// The eight neighbours in the order they are taken: the row above, left and right, then the row below.
constexpr double gNeighbourOffsets[8][2] = {
    {-gGridStep, -gGridStep}, {0, -gGridStep}, {gGridStep, -gGridStep}, {-gGridStep, 0},
    {gGridStep, 0},           {-gGridStep, gGridStep}, {0, gGridStep}, {gGridStep, gGridStep},
};

// For each diagonal neighbour, the straight neighbours beside it: the one with its X, then the one with its Y. A
// straight neighbour has none; its own index stands in, never read.
constexpr int gCornersOfNeighbour[8][2] = {
    {3, 1}, {1, 1}, {4, 1}, {3, 3}, {4, 4}, {3, 6}, {6, 6}, {4, 6},
};

// The length of a step, as Vector2::Length gives it: the two lengths of whole grid steps are taken from a table,
// since x * x + y * y is then exactly 400 or 800.
const double gStraightStepLength = std::sqrt(gGridStep * gGridStep);
const double gDiagonalStepLength = std::sqrt(gGridStep * gGridStep + gGridStep * gGridStep);
// The length of each neighbour's whole step, in the order the neighbours are taken.
constexpr bool gIsDiagonal[8] = {true, false, true, false, false, true, false, true};
const double gStepLengths[8] = {gDiagonalStepLength, gStraightStepLength, gDiagonalStepLength, gStraightStepLength,
                                gStraightStepLength, gDiagonalStepLength, gStraightStepLength, gDiagonalStepLength};

double StepLength(Vector2 step)
{
    const double x = std::fabs(step.x);
    const double y = std::fabs(step.y);
    if ((x == gGridStep || x == 0) && (y == gGridStep || y == 0) && (x != 0 || y != 0))
    {
        return x != 0 && y != 0 ? gDiagonalStepLength : gStraightStepLength;
    }
    return step.Length();
}

// One axis of the goal's window and of the bounds' box, both half-open.
bool IsWithinHalfStep(double value, double goal)
{
    const double toGoal = goal - value;
    return -10 <= toGoal && toGoal < 10;
}

bool IsInsideSpan(double value, double low, double size)
{
    return low <= value && value < low + size;
}

bool IsFinite(Vector2 point)
{
    return std::isfinite(point.x) && std::isfinite(point.y);
}

// Points are the same only when both coordinates are exactly equal; adding 0 makes -0 and +0 hash alike, as they
// compare alike.
struct PointHash
{
    std::size_t operator()(const Vector2& point) const
    {
        const double x = point.x + 0.0;
        const double y = point.y + 0.0;
        uint64_t xBits = 0;
        uint64_t yBits = 0;
        std::memcpy(&xBits, &x, sizeof xBits);
        std::memcpy(&yBits, &y, sizeof yBits);
        uint64_t hash = xBits * 0x9E3779B97F4A7C15ull;
        hash ^= yBits + 0x7F4A7C159E3779B9ull + (hash << 6) + (hash >> 2);
        return static_cast<std::size_t>(hash ^ (hash >> 31));
    }
};

}

struct PathSearch::PreparedPair
{
    struct Axis
    {
        Vector2 axis;
        double minA;
        double maxA;
        double minB;
        double maxB;
    };

    Vector2 characterPolygonPosition;
    // The obstacle polygon's position plus its obstacle's placement.
    Vector2 obstaclePolygonPlacement;
    // The character polygon's normals first, then the obstacle polygon's, as the polygon test takes them.
    std::vector<Axis> axes;
    std::size_t characterNormalCount = 0;
};

// The pairs that can collide with the character's anchor point in each square of the floor. A character polygon
// whose normals include (1, 0) and (0, 1) meets an obstacle polygon only where their boxes overlap on both axes, since
// the polygon test takes those two axes too; such a pair is filed under the squares of its box, grown by a margin far
// beyond rounding. Other pairs are tested everywhere. Which pairs are tested never changes the answer, only its cost.
struct PathSearch::PairBuckets
{
    static constexpr double gMargin = 1;
    static constexpr int64_t gMaxSquares = 1 << 16;

    std::vector<uint32_t> everywhere;
    Vector2 origin;
    double squareSize = 40;
    int64_t columns = 0;
    int64_t rows = 0;
    // The pairs of square i are squarePairs[squareStarts[i]] to squarePairs[squareStarts[i + 1]].
    std::vector<uint32_t> squareStarts;
    std::vector<uint32_t> squarePairs;

    // The square of an anchor point, or -1 outside them all. Multiplying instead of dividing can put a point within
    // rounding of a square's edge in the square beside it; the margin has filed its pairs there too.
    int64_t SquareOf(Vector2 anchorPoint) const
    {
        const double squaresPerPixel = 1 / squareSize;
        const double column = (anchorPoint.x - origin.x) * squaresPerPixel;
        const double row = (anchorPoint.y - origin.y) * squaresPerPixel;
        if (!(column >= 0 && column < static_cast<double>(columns) && row >= 0 && row < static_cast<double>(rows)))
        {
            return -1;
        }
        return static_cast<int64_t>(row) * columns + static_cast<int64_t>(column);
    }
};

// Every point the grid search meets, found by its exact coordinates, with what was found about it, and the open
// list. Grid points near the start have the node of their cell in a dense table: the node of cell i is node i, and a
// cell's eight neighbours are at fixed offsets, so that the points beside a point lie beside it in memory. The table
// is closed by a ring of cells just outside the bounds; their points have their neighbours looked up by coordinates
// instead, as the cells beside them are not in the table. Points off their cell by rounding, points outside the table
// and the goal have nodes after the cells'. Flags, coordinates and scores are apart, so that the flags, read for
// every neighbour, fill few cache lines; the scores are kept only for points that were reached.
class PathSearch::SearchGrid
{
public:
    enum Flag : uint8_t
    {
        Present = 1,
        Ring = 2,
        Snapped = 4,
        InBounds = 8,
        Tested = 16,
        Blocked = 32,
        Open = 64,
        Closed = 128,
    };

    // Left unset until the point is reached.
    struct Scores
    {
        double g;
        double h;
        int32_t cameFrom;
        // Order of entry into the open list: the tie-break of equal f.
        int32_t order;
    };

    SearchGrid(Vector2 origin, Vector2 goal, const Rectangle& bounds) : origin(origin), tables(TakeTables())
    {
        const auto span = [](double from, double to, double origin, int64_t& first, int64_t& count) {
            const double low = std::floor((from - origin) / gGridStep);
            const double high = std::ceil((to - origin) / gGridStep);
            first = 0;
            count = 0;
            if (std::isfinite(low) && std::isfinite(high) && high >= low)
            {
                first = static_cast<int64_t>(std::fmax(low, -gMaxCellsPerSide / 2.0));
                count = static_cast<int64_t>(std::fmin(high, gMaxCellsPerSide / 2.0)) - first + 1;
            }
        };
        int64_t innerColumns = 0;
        int64_t innerRows = 0;
        span(bounds.x, bounds.x + bounds.width, origin.x, firstColumn, innerColumns);
        span(bounds.y, bounds.y + bounds.height, origin.y, firstRow, innerRows);
        if (innerColumns <= 0 || innerRows <= 0)
        {
            innerColumns = 0;
            innerRows = 0;
        }
        // Whole numbers this small add up exactly, so that every way of whole steps from the start reaches a cell's
        // grid point with the same coordinates.
        const auto isWholeAndSmall = [](double value) {
            return std::fabs(value) < gExactLimit && std::floor(value) == value;
        };
        exactGrid = isWholeAndSmall(origin.x) && isWholeAndSmall(origin.y);
        // The ring takes the first and the last column and row.
        columns = innerColumns + 2;
        rows = innerRows + 2;
        columnShift = 1.5 - static_cast<double>(firstColumn);
        rowShift = 1.5 - static_cast<double>(firstRow);
        const auto width = static_cast<int32_t>(columns);
        cellOffsets = {-width - 1, -width, -width + 1, -1, 1, width - 1, width, width + 1};
        cellCount = static_cast<int32_t>(columns * rows);
        // The flags are set (and, on an exact grid, every cell's point): a node's other fields are read only once its
        // flags say they were set.
        nodeCount = cellCount;
        Reserve(cellCount + gRoomForOthers);
        std::memset(flags, 0, static_cast<std::size_t>(cellCount));
        if (cellCount > 0)
        {
            std::memset(flags, Ring, static_cast<std::size_t>(columns));
            std::memset(flags + (rows - 1) * columns, Ring, static_cast<std::size_t>(columns));
            for (int64_t row = 1; row < rows - 1; row++)
            {
                flags[row * columns] = Ring;
                flags[row * columns + columns - 1] = Ring;
            }
        }
        if (exactGrid)
        {
            FillEveryCell(goal, bounds);
        }
        tables->lowest.clear();
        for (std::vector<OpenEntry>& bucket : tables->buckets)
        {
            bucket.clear();
        }
        tables->far.clear();
        tables->overflow.clear();
    }

    ~SearchGrid() { GiveBackTables(std::move(tables)); }
    SearchGrid(const SearchGrid&) = delete;
    SearchGrid& operator=(const SearchGrid&) = delete;

    bool IsExact() const { return exactGrid; }

    // Whether the node is held by a cell whose eight neighbours' cells are in the table.
    bool IsCell(int32_t node) const { return node < cellCount && (flags[node] & Ring) == 0; }

    uint8_t& Flags(int32_t node) { return flags[node]; }
    Vector2 PointOf(int32_t node) const { return points[node]; }
    Scores& ScoresOf(int32_t node) { return scores[node]; }

    // The node of a grid point in a cell beside a node held by a cell, where point is that node's point plus the
    // neighbour's whole step; -1 when the cell holds another point.
    int32_t FindBeside(int32_t cell, int k, Vector2 point, Vector2 goal, const Rectangle& bounds)
    {
        const int32_t beside = cell + cellOffsets[static_cast<std::size_t>(k)];
        if ((flags[beside] & Present) == 0)
        {
            Fill(beside, point, goal, bounds);
            return beside;
        }
        return points[beside] == point ? beside : -1;
    }

    // The node of any point, made the first time the point is met.
    int32_t Find(Vector2 point, Vector2 goal, const Rectangle& bounds)
    {
        const int32_t cell = CellOf(point);
        if (cell >= 0)
        {
            // Every cell of an exact grid is present from the start.
            if ((flags[cell] & Present) == 0)
            {
                Fill(cell, point, goal, bounds);
                return cell;
            }
            // Points that round to a cell holding another are chained from it: a few at most, as only rounding
            // makes them.
            for (int32_t node = cell; node >= 0; node = nextInCell[node])
            {
                if (points[node] == point)
                {
                    return node;
                }
            }
            const int32_t node = AddOther(point, goal, bounds);
            nextInCell[node] = nextInCell[cell];
            nextInCell[cell] = node;
            return node;
        }
        const auto [entry, isNew] = tables->overflow.try_emplace(point, 0);
        if (isNew)
        {
            entry->second = AddOther(point, goal, bounds);
        }
        return entry->second;
    }

    // A node after the cells' (the goal's own, apart from every point met, is one).
    int32_t AddOther(Vector2 point, Vector2 goal, const Rectangle& bounds)
    {
        if (nodeCount == capacity)
        {
            Reserve(capacity * 2);
        }
        const int32_t node = nodeCount++;
        flags[node] = 0;
        Fill(node, point, goal, bounds);
        return node;
    }

    // The open list, by (f, order). Entries are filed by f's whole pixels (their band): the entries of the lowest
    // band filed so far are in a short unsorted list, the next bands' in buckets, and bands farther on in one list.
    // A step changes f by at most twice its length, so every entry pushed goes to the list or a bucket, at the cost
    // of an append, and each band holds a few entries. A cheaper way to an open node adds an entry of its own
    // instead of moving the old one; the old entry has the same order and a larger f, so it comes out only after
    // the node was closed, and is dropped then. The live entries, and so the order in which nodes come out, are
    // those of a heap that moves entries. f is never negative, so its bits order as the numbers do.
    bool IsOpenEmpty()
    {
        std::vector<OpenEntry>& lowest = tables->lowest;
        while (true)
        {
            if (lowest.empty())
            {
                if (!TakeNextBand())
                {
                    return true;
                }
                continue;
            }
            // Selected rather than branched on: which entry is least is a coin toss for the branch predictor.
            std::size_t least = 0;
            OpenEntry::Value leastValue = lowest[0].value;
            for (std::size_t k = 1; k < lowest.size(); k++)
            {
                const OpenEntry::Value value = lowest[k].value;
                const bool isLess = value < leastValue;
                least = isLess ? k : least;
                leastValue = isLess ? value : leastValue;
            }
            leastIndex = least;
            if ((Flags(lowest[least].Node()) & Closed) == 0)
            {
                return false;
            }
            RemoveLowest(least);
        }
    }

    void PushOrDecrease(int32_t node, double f, int32_t order)
    {
        Flags(node) |= Open;
        File(OpenEntry(KeyOf(f), order, node), BandOf(f));
    }

    // Only after IsOpenEmpty said no, so that the entry it found is the least and open.
    int32_t PopLowest()
    {
        const int32_t node = tables->lowest[leastIndex].Node();
        RemoveLowest(leastIndex);
        Flags(node) = static_cast<uint8_t>((Flags(node) & ~Open) | Closed);
        return node;
    }

private:
    // Large enough for a 7680 px room; larger bounds keep the table to this size around the start.
    static constexpr int64_t gMaxCellsPerSide = 384;
    static constexpr double gCellsPerPixel = 1 / gGridStep;
    static constexpr double gExactLimit = 1ll << 40;
    // Bands from the lowest list's on, so that every entry pushed falls among them: a step's f exceeds its point's
    // by at most twice the step's length, less than 57 px.
    static constexpr uint64_t gBucketCount = 64;
    static constexpr double gLastBand = 0x1p62;
    // Spare tables kept for the searches to come: one for the main thread's and one for a worker's.
    static constexpr std::size_t gMaxSpareTables = 2;

    // (f's bits, order, node) as one number, high part first, so that one comparison orders two entries: orders
    // are unique but for the entries of one node.
    struct OpenEntry
    {
        using Value = unsigned __int128;
        Value value;

        OpenEntry(uint64_t key, int32_t order, int32_t node)
            : value((static_cast<Value>(key) << 64) | (static_cast<Value>(static_cast<uint32_t>(order)) << 32) |
                    static_cast<uint32_t>(node))
        {
        }
        int32_t Node() const { return static_cast<int32_t>(static_cast<uint32_t>(value)); }
    };

    // What a search fills, kept from one search to the next: a table the size of a room's grid, made afresh, would
    // be mapped and faulted in page by page on every click. Entries are plain records and are never cleared; the
    // constructor sets the flags of the cells, and every other field is read only once its flags say it was set.
    struct Tables
    {
        std::vector<uint8_t> flags;
        std::vector<Vector2> points;
        std::vector<Scores> scores;
        std::vector<int32_t> nextInCell;
        // Of an exact grid's columns: their X and what it says of the bounds and the goal's window.
        std::vector<double> columnX;
        std::vector<uint8_t> columnBits;
        std::vector<OpenEntry> lowest;
        std::array<std::vector<OpenEntry>, gBucketCount> buckets;
        std::vector<OpenEntry> far;
        std::unordered_map<Vector2, int32_t, PointHash> overflow;
    };

    struct TablePool
    {
        std::mutex lock;
        std::vector<std::unique_ptr<Tables>> spare;
    };

    static TablePool& Pool()
    {
        static TablePool pool;
        return pool;
    }

    static std::unique_ptr<Tables> TakeTables()
    {
        TablePool& pool = Pool();
        {
            std::lock_guard guard(pool.lock);
            if (!pool.spare.empty())
            {
                std::unique_ptr<Tables> taken = std::move(pool.spare.back());
                pool.spare.pop_back();
                return taken;
            }
        }
        return std::make_unique<Tables>();
    }

    static void GiveBackTables(std::unique_ptr<Tables> given)
    {
        TablePool& pool = Pool();
        std::lock_guard guard(pool.lock);
        if (pool.spare.size() < gMaxSpareTables)
        {
            pool.spare.push_back(std::move(given));
        }
    }

    static uint64_t KeyOf(double f)
    {
        // Adding 0 turns a -0 into +0.
        const double positive = f + 0.0;
        uint64_t bits = 0;
        std::memcpy(&bits, &positive, sizeof bits);
        return bits;
    }

    // Every f beyond 2^62 px (a goal that far is a case's mistake) falls in one band, whose entries still come out
    // in order.
    static uint64_t BandOf(double f)
    {
        return static_cast<uint64_t>(f < gLastBand ? f : gLastBand);
    }

    static uint64_t BandOf(const OpenEntry& entry)
    {
        const auto bits = static_cast<uint64_t>(entry.value >> 64);
        double f = 0;
        std::memcpy(&f, &bits, sizeof f);
        return BandOf(f);
    }

    void RemoveLowest(std::size_t index)
    {
        std::vector<OpenEntry>& lowest = tables->lowest;
        lowest[index] = lowest.back();
        lowest.pop_back();
    }

    void File(const OpenEntry& entry, uint64_t band)
    {
        if (band <= lowestBand)
        {
            tables->lowest.push_back(entry);
        }
        else if (band - lowestBand < gBucketCount)
        {
            tables->buckets[band % gBucketCount].push_back(entry);
            filledBuckets |= uint64_t{1} << (band % gBucketCount);
        }
        else
        {
            tables->far.push_back(entry);
            lowestFarBand = std::min(lowestFarBand, band);
        }
    }

    // With the lowest band's list empty: the lowest band still filed takes its place. False when there is none.
    bool TakeNextBand()
    {
        uint64_t nextBucketBand = std::numeric_limits<uint64_t>::max();
        if (filledBuckets != 0)
        {
            // Bit i of the rotated set is the bucket of band lowestBand + 1 + i.
            const auto first = static_cast<unsigned>((lowestBand + 1) % gBucketCount);
            const uint64_t rotated = std::rotr(filledBuckets, static_cast<int>(first));
            nextBucketBand = lowestBand + 1 + static_cast<uint64_t>(std::countr_zero(rotated));
        }
        const uint64_t next = std::min(nextBucketBand, lowestFarBand);
        if (next == std::numeric_limits<uint64_t>::max())
        {
            return false;
        }
        lowestBand = next;
        if (nextBucketBand == next)
        {
            // The list is empty: it takes the bucket's entries, and the bucket its room.
            std::swap(tables->lowest, tables->buckets[next % gBucketCount]);
            filledBuckets &= ~(uint64_t{1} << (next % gBucketCount));
        }
        if (lowestFarBand == next)
        {
            // The far entries are filed again against the new band; those still far stay.
            std::vector<OpenEntry>& far = tables->far;
            lowestFarBand = std::numeric_limits<uint64_t>::max();
            std::size_t kept = 0;
            for (std::size_t k = 0; k < far.size(); k++)
            {
                const OpenEntry entry = far[k];
                const uint64_t band = BandOf(entry);
                if (band - lowestBand < gBucketCount)
                {
                    File(entry, band);
                }
                else
                {
                    far[kept++] = entry;
                    lowestFarBand = std::min(lowestFarBand, band);
                }
            }
            far.erase(far.begin() + static_cast<std::ptrdiff_t>(kept), far.end());
        }
        return true;
    }

    // The cell a point rounds to, or -1 outside the table.
    int32_t CellOf(Vector2 point) const
    {
        const double column = (point.x - origin.x) * gCellsPerPixel + columnShift;
        const double row = (point.y - origin.y) * gCellsPerPixel + rowShift;
        // Written so that a not-a-number falls outside too; truncation rounds down from here on.
        if (!(column >= 0 && column < static_cast<double>(columns) && row >= 0 && row < static_cast<double>(rows)))
        {
            return -1;
        }
        return static_cast<int32_t>(static_cast<int64_t>(row) * columns + static_cast<int64_t>(column));
    }

    // On an exact grid, every cell is given its own grid point at the start. Whether a point lies in the bounds, or
    // in the goal's window, is whether its X and its Y each do.
    void FillEveryCell(Vector2 goal, const Rectangle& bounds)
    {
        const auto bitsOf = [](double value, double goal, double low, double size) {
            return static_cast<uint8_t>((IsWithinHalfStep(value, goal) ? Snapped : 0) |
                                        (IsInsideSpan(value, low, size) ? InBounds : 0));
        };
        std::vector<uint8_t>& columnBits = tables->columnBits;
        columnBits.resize(static_cast<std::size_t>(columns));
        std::vector<double>& columnX = tables->columnX;
        columnX.resize(static_cast<std::size_t>(columns));
        // No cell has a chain yet: every byte of -1 is 0xFF.
        std::memset(nextInCell, 0xFF, static_cast<std::size_t>(cellCount) * sizeof *nextInCell);
        for (int64_t column = 0; column < columns; column++)
        {
            const double x = origin.x + gGridStep * static_cast<double>(column - 1 + firstColumn);
            columnX[static_cast<std::size_t>(column)] = x;
            columnBits[static_cast<std::size_t>(column)] = bitsOf(x, goal.x, bounds.x, bounds.width);
        }
        for (int64_t row = 0; row < rows; row++)
        {
            const double y = origin.y + gGridStep * static_cast<double>(row - 1 + firstRow);
            const auto rowBits = static_cast<uint8_t>(bitsOf(y, goal.y, bounds.y, bounds.height));
            uint8_t* rowFlags = flags + row * columns;
            Vector2* rowPoints = points + row * columns;
            for (int64_t column = 0; column < columns; column++)
            {
                const auto k = static_cast<std::size_t>(column);
                rowPoints[column] = Vector2(columnX[k], y);
                rowFlags[column] = static_cast<uint8_t>(rowFlags[column] | Present | (columnBits[k] & rowBits));
            }
        }
    }

    void Fill(int32_t node, Vector2 point, Vector2 goal, const Rectangle& bounds)
    {
        points[node] = point;
        nextInCell[node] = -1;
        flags[node] = static_cast<uint8_t>((flags[node] & Ring) | Present |
                                           (IsWithinGoalWindow(point, goal) ? Snapped : 0) |
                                           (IsInsideBounds(point, bounds) ? InBounds : 0));
    }

    // Room for the nodes of this many points, the nodes made so far kept.
    void Reserve(int32_t count)
    {
        if (tables->flags.size() < static_cast<std::size_t>(count))
        {
            tables->flags.resize(static_cast<std::size_t>(count));
            tables->points.resize(static_cast<std::size_t>(count));
            tables->scores.resize(static_cast<std::size_t>(count));
            tables->nextInCell.resize(static_cast<std::size_t>(count));
        }
        flags = tables->flags.data();
        points = tables->points.data();
        scores = tables->scores.data();
        nextInCell = tables->nextInCell.data();
        capacity = static_cast<int32_t>(tables->flags.size());
    }

    // Points off their cell by rounding are rare; the goal is one.
    static constexpr int32_t gRoomForOthers = 256;

    Vector2 origin;
    std::unique_ptr<Tables> tables;
    // The grid steps from the start to the first inner cell.
    int64_t firstColumn = 0;
    int64_t firstRow = 0;
    // Whether the start's coordinates make every sum of whole steps exact.
    bool exactGrid = false;
    // One and a half cells less the first inner cell, so that points round to their nearest cell.
    double columnShift = 0;
    double rowShift = 0;
    int64_t columns = 0;
    int64_t rows = 0;
    int32_t cellCount = 0;
    // Cells first, then the other points; the pointers are the tables' own, read on every step.
    int32_t nodeCount = 0;
    int32_t capacity = 0;
    uint8_t* flags = nullptr;
    Vector2* points = nullptr;
    Scores* scores = nullptr;
    // For a point met in a cell that holds another, the next such point of the cell; -1 ends the chain.
    int32_t* nextInCell = nullptr;
    // The band of the lowest list's entries; the buckets hold the next gBucketCount - 1 bands, one set bit for each
    // that is not empty, and the far list the bands after them (the lowest of which is lowestFarBand) and any left
    // behind by the list's moving on.
    uint64_t lowestBand = 0;
    // Where IsOpenEmpty found the least entry of the lowest list.
    std::size_t leastIndex = 0;
    uint64_t filledBuckets = 0;
    uint64_t lowestFarBand = std::numeric_limits<uint64_t>::max();

public:
    // From a cell to the cells of its neighbours, in the order the neighbours are taken.
    std::array<int32_t, 8> cellOffsets{};
};

PathSearch::PathSearch(const PathfindingRequest& request, int maxExpansions,
                       const std::atomic<int32_t>* newestRequestId, const std::atomic<bool>* stopping)
    : request(request), maxExpansions(maxExpansions), newestRequestId(newestRequestId), stopping(stopping)
{
    if (request.characterHitBox == nullptr)
    {
        return;
    }
    for (const PathfindingObstacle& obstacle : request.obstacles)
    {
        if (!obstacle.isVisible || obstacle.hitBox == nullptr)
        {
            continue;
        }
        for (const auto& a : request.characterHitBox->collidableObjectList)
        {
            for (const auto& b : obstacle.hitBox->collidableObjectList)
            {
                PreparedPair pair;
                pair.characterPolygonPosition = a->position;
                pair.obstaclePolygonPlacement = b->position + obstacle.position;
                pair.characterNormalCount = a->normals.size();
                for (const std::vector<Vector2>* normals : {&a->normals, &b->normals})
                {
                    for (const Vector2& axis : *normals)
                    {
                        PreparedPair::Axis prepared{axis, 0, 0, 0, 0};
                        CollidableObject::Project(*a, axis, prepared.minA, prepared.maxA);
                        CollidableObject::Project(*b, axis, prepared.minB, prepared.maxB);
                        pair.axes.push_back(prepared);
                    }
                }
                preparedPairs.push_back(std::move(pair));
            }
        }
    }
    FilePairsBySquare();
}

void PathSearch::FilePairsBySquare()
{
    pairBuckets = std::make_unique<PairBuckets>();
    PairBuckets& buckets = *pairBuckets;
    // The box of anchor points where each pair's (1, 0) and (0, 1) tests can pass: the character polygon, placed at
    // position P, overlaps the obstacle polygon on the X axis only while
    // minB - maxA - tolerance < (a.position + P - b.placement).X < maxB - minA + tolerance.
    std::vector<Rectangle> boxes(preparedPairs.size());
    std::vector<bool> filed(preparedPairs.size(), false);
    double left = std::numeric_limits<double>::infinity();
    double top = left;
    double right = -left;
    double bottom = -left;
    for (std::size_t i = 0; i < preparedPairs.size(); i++)
    {
        const PreparedPair& pair = preparedPairs[i];
        const PreparedPair::Axis* xAxis = nullptr;
        const PreparedPair::Axis* yAxis = nullptr;
        for (std::size_t k = 0; k < pair.characterNormalCount; k++)
        {
            const Vector2& axis = pair.axes[k].axis;
            xAxis = (axis.x == 1 && axis.y == 0) ? &pair.axes[k] : xAxis;
            yAxis = (axis.x == 0 && axis.y == 1) ? &pair.axes[k] : yAxis;
        }
        if (xAxis == nullptr || yAxis == nullptr)
        {
            buckets.everywhere.push_back(static_cast<uint32_t>(i));
            continue;
        }
        const Vector2 shift = request.anchorOffset - pair.characterPolygonPosition + pair.obstaclePolygonPlacement;
        const double margin = PairBuckets::gMargin + CollidableObject::gTouchingTolerance;
        const double x0 = xAxis->minB - xAxis->maxA - margin + shift.x;
        const double x1 = xAxis->maxB - xAxis->minA + margin + shift.x;
        const double y0 = yAxis->minB - yAxis->maxA - margin + shift.y;
        const double y1 = yAxis->maxB - yAxis->minA + margin + shift.y;
        if (!(std::isfinite(x0) && std::isfinite(x1) && std::isfinite(y0) && std::isfinite(y1)))
        {
            buckets.everywhere.push_back(static_cast<uint32_t>(i));
            continue;
        }
        boxes[i] = Rectangle(x0, y0, x1 - x0, y1 - y0);
        filed[i] = true;
        left = std::fmin(left, x0);
        top = std::fmin(top, y0);
        right = std::fmax(right, x1);
        bottom = std::fmax(bottom, y1);
    }
    if (!(left <= right && top <= bottom))
    {
        return;
    }
    buckets.origin = Vector2(left, top);
    // Squares of 40 px, larger when the obstacles spread so far that there would be too many.
    while (std::ceil((right - left) / buckets.squareSize + 1) * std::ceil((bottom - top) / buckets.squareSize + 1) >
           static_cast<double>(PairBuckets::gMaxSquares))
    {
        buckets.squareSize *= 2;
    }
    buckets.columns = static_cast<int64_t>((right - left) / buckets.squareSize) + 1;
    buckets.rows = static_cast<int64_t>((bottom - top) / buckets.squareSize) + 1;
    const auto squareRange = [&](const Rectangle& box, int64_t& c0, int64_t& c1, int64_t& r0, int64_t& r1) {
        c0 = static_cast<int64_t>((box.x - left) / buckets.squareSize);
        c1 = std::min<int64_t>(static_cast<int64_t>((box.x + box.width - left) / buckets.squareSize), buckets.columns - 1);
        r0 = static_cast<int64_t>((box.y - top) / buckets.squareSize);
        r1 = std::min<int64_t>(static_cast<int64_t>((box.y + box.height - top) / buckets.squareSize), buckets.rows - 1);
    };
    std::vector<uint32_t> counts(static_cast<std::size_t>(buckets.columns * buckets.rows) + 1, 0);
    for (int pass = 0; pass < 2; pass++)
    {
        for (std::size_t i = 0; i < preparedPairs.size(); i++)
        {
            if (!filed[i])
            {
                continue;
            }
            int64_t c0 = 0;
            int64_t c1 = 0;
            int64_t r0 = 0;
            int64_t r1 = 0;
            squareRange(boxes[i], c0, c1, r0, r1);
            for (int64_t r = r0; r <= r1; r++)
            {
                for (int64_t c = c0; c <= c1; c++)
                {
                    const auto square = static_cast<std::size_t>(r * buckets.columns + c);
                    if (pass == 0)
                    {
                        counts[square + 1]++;
                    }
                    else
                    {
                        buckets.squarePairs[counts[square]++] = static_cast<uint32_t>(i);
                    }
                }
            }
        }
        if (pass == 0)
        {
            for (std::size_t k = 1; k < counts.size(); k++)
            {
                counts[k] += counts[k - 1];
            }
            buckets.squareStarts = counts;
            buckets.squarePairs.resize(counts.back());
        }
    }
}

PathSearch::~PathSearch() = default;

bool PathSearch::IsWithinGoalWindow(Vector2 point, Vector2 goal)
{
    return IsWithinHalfStep(point.x, goal.x) && IsWithinHalfStep(point.y, goal.y);
}

bool PathSearch::IsInsideBounds(Vector2 point, const Rectangle& bounds)
{
    return IsInsideSpan(point.x, bounds.x, bounds.width) && IsInsideSpan(point.y, bounds.y, bounds.height);
}

bool PathSearch::CheckStopped()
{
    if (!stopped && ((stopping != nullptr && stopping->load(std::memory_order_relaxed)) ||
                     (newestRequestId != nullptr &&
                      newestRequestId->load(std::memory_order_relaxed) != request.requestId)))
    {
        stopped = true;
    }
    return stopped;
}

bool PathSearch::TestCharacterCollision(Vector2 anchorPoint, CollisionResult* result) const
{
    if (result == nullptr)
    {
        return IsBlocked(anchorPoint);
    }
    if (request.characterHitBox == nullptr)
    {
        return false;
    }
    const Vector2 position = anchorPoint - request.anchorOffset;
    for (const PathfindingObstacle& obstacle : request.obstacles)
    {
        if (obstacle.isVisible &&
            request.characterHitBox->IsCollision(position, obstacle.hitBox.get(), obstacle.position, result))
        {
            return true;
        }
    }
    return false;
}

bool PathSearch::IsBlocked(Vector2 anchorPoint) const
{
    if (pairBuckets == nullptr)
    {
        return false;
    }
    const int64_t square = pairBuckets->SquareOf(anchorPoint);
    if (square >= 0)
    {
        const auto begin = pairBuckets->squareStarts[static_cast<std::size_t>(square)];
        const auto end = pairBuckets->squareStarts[static_cast<std::size_t>(square) + 1];
        for (auto k = begin; k < end; k++)
        {
            if (PairCollides(preparedPairs[pairBuckets->squarePairs[k]], anchorPoint))
            {
                return true;
            }
        }
    }
    for (const uint32_t pair : pairBuckets->everywhere)
    {
        if (PairCollides(preparedPairs[pair], anchorPoint))
        {
            return true;
        }
    }
    return false;
}

bool PathSearch::PairCollides(const PreparedPair& pair, Vector2 anchorPoint) const
{
    // Until a hit-box test finds its first colliding pair its push-out is zero, so its answer is whether any one
    // pair, tested on its own at the unmoved position, overlaps on every axis by more than the touching tolerance.
    const Vector2 position = anchorPoint - request.anchorOffset;
    {
        const Vector2 offset = (pair.characterPolygonPosition + position) - pair.obstaclePolygonPlacement;
        bool overlapsEverywhere = true;
        for (const PreparedPair::Axis& axis : pair.axes)
        {
            double distance = 0;
            if (!CollidableObject::OverlapsOnProjections(axis.minA, axis.maxA, axis.minB, axis.maxB,
                                                         offset.Dot(axis.axis), distance) ||
                distance >= 0)
            {
                overlapsEverywhere = false;
                break;
            }
        }
        return overlapsEverywhere;
    }
}

bool PathSearch::IsLineOfSightBlocked(Vector2 from, Vector2 to) const
{
    const double length = (to - from).Length();
    if (!(length > 0))
    {
        return false;
    }
    const Vector2 step = (to - from).Normalize() * gSightStep;
    Vector2 p = from;
    double travelled = 0;
    do
    {
        if (IsBlocked(p))
        {
            return true;
        }
        p += step;
        travelled += gSightStep;
    } while (travelled < length);
    return false;
}

void PathSearch::CollectFreePoints(Vector2 p, std::vector<OverlapEntry>& pairs, std::vector<Vector2>& points,
                                   std::vector<Vector2>& found, int& tests)
{
    if (tests >= gMaxFreePointTests || CheckStopped())
    {
        return;
    }
    tests++;
    CollisionResult result;
    if (!TestCharacterCollision(p, &result))
    {
        found.push_back(p);
        return;
    }
    for (const OverlapEntry& entry : result.overlapEntries)
    {
        bool seen = false;
        for (const OverlapEntry& taken : pairs)
        {
            if ((taken.object == entry.object && taken.otherObject == entry.otherObject) ||
                (taken.object == entry.otherObject && taken.otherObject == entry.object))
            {
                seen = true;
                break;
            }
        }
        if (seen)
        {
            continue;
        }
        // The push-out the hit-box test gives (the short way out), then both ways that clear the pair along the
        // same axis: beside an obstacle at the edge of the bounds the short way leaves them, and the long way is
        // the way out.
        Vector2 candidates[3] = {points.back() + entry.axis * entry.distance, Vector2(NAN, NAN), Vector2(NAN, NAN)};
        ClearingPushes(p, entry, candidates[1], candidates[2]);
        for (int k = 0; k < 3; k++)
        {
            const Vector2 candidate = candidates[k];
            const bool isRepeat = (k > 0 && (candidate - candidates[0]).Length() < gSamePushTolerance) ||
                                  (k > 1 && (candidate - candidates[1]).Length() < gSamePushTolerance);
            if (isRepeat || !IsInsideBounds(candidate, request.bounds))
            {
                continue;
            }
            points.push_back(candidate);
            pairs.push_back(entry);
            CollectFreePoints(candidate, pairs, points, found, tests);
            points.pop_back();
            pairs.pop_back();
        }
    }
}

void PathSearch::ClearingPushes(Vector2 anchorPoint, const OverlapEntry& entry, Vector2& alongAxis,
                                Vector2& againstAxis) const
{
    const double axisSquare = entry.axis.Dot(entry.axis);
    if (entry.object == nullptr || entry.otherObject == nullptr || !(axisSquare > 0) ||
        request.characterHitBox == nullptr)
    {
        return;
    }
    const CollidableObject* obstaclePolygon = nullptr;
    Vector2 obstaclePlacement;
    for (const PathfindingObstacle& obstacle : request.obstacles)
    {
        if (obstacle.hitBox == nullptr || obstaclePolygon != nullptr)
        {
            continue;
        }
        for (const auto& polygon : obstacle.hitBox->collidableObjectList)
        {
            if (polygon.get() == entry.otherObject)
            {
                obstaclePolygon = polygon.get();
                obstaclePlacement = obstacle.position + polygon->position;
                break;
            }
        }
    }
    if (obstaclePolygon == nullptr)
    {
        return;
    }
    const Vector2 characterPlacement = anchorPoint - request.anchorOffset + entry.object->position;
    double minA = 0;
    double maxA = 0;
    double minB = 0;
    double maxB = 0;
    CollidableObject::Project(*entry.object, entry.axis, minA, maxA);
    CollidableObject::Project(*obstaclePolygon, entry.axis, minB, maxB);
    const double a = characterPlacement.Dot(entry.axis);
    const double b = obstaclePlacement.Dot(entry.axis);
    alongAxis = anchorPoint + entry.axis * ((maxB + b - (minA + a)) / axisSquare);
    againstAxis = anchorPoint - entry.axis * ((maxA + a - (minB + b)) / axisSquare);
}

Vector2 PathSearch::FindNearestFreePoint(Vector2 target)
{
    if (!IsFinite(target))
    {
        return request.start;
    }
    std::vector<OverlapEntry> pairs;
    std::vector<Vector2> points{target};
    std::vector<Vector2> found;
    int tests = 0;
    CollectFreePoints(target, pairs, points, found, tests);
    Vector2 answer = request.start;
    double best = std::numeric_limits<double>::infinity();
    for (const Vector2& q : found)
    {
        const double distance = (q - target).Length();
        if (distance < best)
        {
            answer = q;
            best = distance;
        }
    }
    return answer;
}

Path PathSearch::FindPath(Vector2 start, Vector2 goal)
{
    expansionCount = 0;
    reachedCap = false;
    reachedGoal = false;
    if (!IsFinite(start) || !IsFinite(goal))
    {
        return {};
    }

    SearchGrid grid(start, goal, request.bounds);
    int32_t closest = -1;
    int32_t end = grid.IsExact() ? Search<true>(grid, start, goal, closest) : Search<false>(grid, start, goal, closest);
    if (end == gStoppedSearch)
    {
        return {};
    }
    reachedGoal = end >= 0;
    if (end < 0)
    {
        end = closest;
    }
    if (end < 0)
    {
        return {};
    }
    if (reachedGoal)
    {
        return ReconstructPath(grid, end, goal);
    }
    // Out of reach: the walk ends at the expanded point nearest to the goal, and from there as far on towards the
    // goal as the way is free, so that the character stands instead of walking on against what is in the way.
    const Vector2 nearestExpanded = grid.PointOf(end);
    Path path = ReconstructPath(grid, end, nearestExpanded);
    const Vector2 nearer = WalkOnTowards(nearestExpanded, goal);
    if (!(nearer == nearestExpanded))
    {
        path.push_back(nearer);
    }
    return path;
}

uint8_t PathSearch::TestBlocked(SearchGrid& grid, int32_t node) const
{
    using Flag = SearchGrid::Flag;
    uint8_t& flags = grid.Flags(node);
    flags = static_cast<uint8_t>(flags | Flag::Tested | (IsBlocked(grid.PointOf(node)) ? Flag::Blocked : 0));
    return flags;
}

template <bool exactGrid>
int32_t PathSearch::Search(SearchGrid& grid, Vector2 start, Vector2 goal, int32_t& closest)
{
    const Rectangle& bounds = request.bounds;
    using Flag = SearchGrid::Flag;
    // A node's flags, once its point has been tested against the obstacles.
    const auto testedFlags = [&](int32_t node, uint8_t flags) {
        return (flags & Flag::Tested) != 0 ? flags : TestBlocked(grid, node);
    };
    const auto isBlocked = [&](int32_t node) {
        return (testedFlags(node, grid.Flags(node)) & Flag::Blocked) != 0;
    };
    int32_t nextOrder = 0;
    int32_t goalNode = -1;

    const int32_t startNode = grid.Find(start, goal, bounds);
    {
        SearchGrid::Scores& scores = grid.ScoresOf(startNode);
        scores.g = 0;
        scores.h = (start - goal).Length();
        scores.cameFrom = -1;
        scores.order = nextOrder++;
        grid.PushOrDecrease(startNode, scores.h, scores.order);
    }

    double closestDistance = std::numeric_limits<double>::infinity();
    // Its square, so that a point no nearer is passed over without a square root.
    double closestSquare = closestDistance;
    int32_t end = -1;
    while (!grid.IsOpenEmpty())
    {
        if (expansionCount >= maxExpansions)
        {
            reachedCap = true;
            break;
        }
        const int32_t current = grid.PopLowest();
        const Vector2 currentPoint = grid.PointOf(current);
        // Every node's flags say whether its point lies in the goal's window.
        if ((grid.Flags(current) & Flag::Snapped) != 0)
        {
            end = current;
            break;
        }
        if (CheckStopped())
        {
            return gStoppedSearch;
        }
        const double toGoalX = goal.x - currentPoint.x;
        const double toGoalY = goal.y - currentPoint.y;
        const double square = toGoalX * toGoalX + toGoalY * toGoalY;
        if (square < closestSquare)
        {
            const double distanceToGoal = std::sqrt(square);
            if (distanceToGoal < closestDistance)
            {
                closest = current;
                closestDistance = distanceToGoal;
                closestSquare = square;
            }
        }
        expansionCount++;

        // Every neighbour's point is looked up before any is taken: the four straight ones serve as the corners of
        // the diagonal ones. Only grid points are expanded (the goal ends the search), so a node held by a cell has
        // its neighbours in the cells beside it, unless rounding made one of them a point of its own.
        int32_t points[8];
        const bool isCell = grid.IsCell(current);
        if (exactGrid && isCell)
        {
            // Every cell of an exact grid holds its own grid point.
#pragma GCC unroll 8
            for (int k = 0; k < 8; k++)
            {
                points[k] = current + grid.cellOffsets[static_cast<std::size_t>(k)];
            }
        }
        else
        {
            // Unrolled, each neighbour's offsets and table entries are constants.
#pragma GCC unroll 8
            for (int k = 0; k < 8; k++)
            {
                const Vector2 point(currentPoint.x + gNeighbourOffsets[k][0],
                                    currentPoint.y + gNeighbourOffsets[k][1]);
                int32_t node = isCell ? grid.FindBeside(current, k, point, goal, bounds) : -1;
                points[k] = node >= 0 ? node : grid.Find(point, goal, bounds);
            }
        }
        // A whole grid step is exactly 20 on each axis unless rounding shortened it; then its length is worked out.
        // On an exact grid every point is a whole number far below where sums round.
        const bool isWholeStep = exactGrid || (currentPoint.x + gGridStep - currentPoint.x == gGridStep &&
                                               currentPoint.x - gGridStep - currentPoint.x == -gGridStep &&
                                               currentPoint.y + gGridStep - currentPoint.y == gGridStep &&
                                               currentPoint.y - gGridStep - currentPoint.y == -gGridStep);
        const double g = grid.ScoresOf(current).g;
#pragma GCC unroll 8
        for (int k = 0; k < 8; k++)
        {
            int32_t neighbour = points[k];
            uint8_t flags = grid.Flags(neighbour);
            // Closed, outside the bounds or within half a step of the goal: one test for the three, as most
            // neighbours are none of them. A closed point is passed over whatever else holds for it.
            if (((flags ^ Flag::InBounds) & (Flag::Closed | Flag::InBounds | Flag::Snapped)) != 0)
            {
                // Every neighbour within half a step of the goal is the goal itself, one node apart from the points
                // met; the goal may lie outside the bounds, which keep a search for an unreachable goal finite.
                if ((flags & Flag::Snapped) == 0)
                {
                    continue;
                }
                if (goalNode < 0)
                {
                    goalNode = grid.AddOther(goal, goal, bounds);
                }
                neighbour = goalNode;
                flags = grid.Flags(neighbour);
                if ((flags & Flag::Closed) != 0)
                {
                    continue;
                }
            }
            flags = testedFlags(neighbour, flags);
            if ((flags & Flag::Blocked) != 0)
            {
                continue;
            }
            const Vector2 n = grid.PointOf(neighbour);
            // A step that changes both coordinates passes between the two points that change only one; the
            // character's box sweeps across both, so both must be free, or the step would cut an obstacle's corner.
            // Whole steps change a coordinate exactly when the neighbour's offset does.
            const bool isWhole = isWholeStep && neighbour != goalNode;
            if (isWhole ? gIsDiagonal[k] : (n.x != currentPoint.x && n.y != currentPoint.y))
            {
                if (neighbour != goalNode)
                {
                    // The two points are those of the straight neighbours beside this one.
                    if (isBlocked(points[gCornersOfNeighbour[k][0]]) ||
                        isBlocked(points[gCornersOfNeighbour[k][1]]))
                    {
                        continue;
                    }
                }
                else if (isBlocked(grid.Find(Vector2(n.x, currentPoint.y), goal, bounds)) ||
                         isBlocked(grid.Find(Vector2(currentPoint.x, n.y), goal, bounds)))
                {
                    continue;
                }
            }
            const double t = g + (isWhole ? gStepLengths[k] : StepLength(n - currentPoint));
            SearchGrid::Scores& scores = grid.ScoresOf(neighbour);
            if ((flags & Flag::Open) != 0)
            {
                if (!(scores.g > t))
                {
                    continue;
                }
            }
            else
            {
                scores.order = nextOrder++;
                // As Vector2::Length works it out.
                const double hx = goal.x - n.x;
                const double hy = goal.y - n.y;
                scores.h = std::sqrt(hx * hx + hy * hy);
            }
            scores.cameFrom = current;
            scores.g = t;
            grid.PushOrDecrease(neighbour, t + scores.h, scores.order);
        }
    }
    return end;
}

Vector2 PathSearch::WalkOnTowards(Vector2 from, Vector2 goal) const
{
    const double length = std::fmin((goal - from).Length(), gMaxWalkOn);
    const Vector2 direction = (goal - from).Normalize();
    Vector2 reached = from;
    for (double travelled = 1; travelled <= length; travelled += 1)
    {
        const Vector2 point = from + direction * travelled;
        if (!IsInsideBounds(point, request.bounds) || IsBlocked(point))
        {
            break;
        }
        reached = point;
    }
    return reached;
}

Vector2 PathSearch::ClampToBounds(Vector2 point, const Rectangle& bounds)
{
    // The box is half-open: its far edges are not in it, the largest values below them are.
    const auto clamp = [](double value, double low, double width) {
        const double high = low + width;
        if (std::isnan(value))
        {
            return value;
        }
        if (!(width > 0))
        {
            return low;
        }
        if (value < low)
        {
            return low;
        }
        return value < high ? value : std::nextafter(high, low);
    };
    return Vector2(clamp(point.x, bounds.x, bounds.width), clamp(point.y, bounds.y, bounds.height));
}

Vector2 PathSearch::FindWalkableStart(Vector2 start)
{
    if (!IsFinite(start))
    {
        return start;
    }
    const Vector2 inside = ClampToBounds(start, request.bounds);
    return IsBlocked(inside) ? FindNearestFreePoint(inside) : inside;
}

Path PathSearch::ReconstructPath(SearchGrid& grid, int32_t end, Vector2 last)
{
    // Walked back iteratively: a path can be thousands of points long.
    Path path;
    if (grid.ScoresOf(end).cameFrom < 0)
    {
        return path;
    }
    path.push_back(last);
    for (int32_t node = grid.ScoresOf(end).cameFrom; grid.ScoresOf(node).cameFrom >= 0;
         node = grid.ScoresOf(node).cameFrom)
    {
        path.push_front(grid.PointOf(node));
    }
    return path;
}

Path PathSearch::SmoothPath(Vector2 start, Path path) const
{
    bool again = true;
    while (again)
    {
        if (path.size() < 2)
        {
            return path;
        }
        Vector2 anchor = start;
        Vector2 current = path.front();
        path.pop_front();
        Vector2 next = path.front();
        Path out;
        bool dropped = false;
        while (!path.empty())
        {
            if (IsLineOfSightBlocked(anchor, next))
            {
                out.push_back(current);
                anchor = current;
                current = path.front();
                path.pop_front();
            }
            else
            {
                // current can be skipped.
                if (path.size() < 2)
                {
                    current = path.front();
                    path.pop_front();
                }
                else
                {
                    out.push_back(next);
                    anchor = path.front();
                    path.pop_front();
                    current = path.front();
                    path.pop_front();
                }
                dropped = true;
            }
            if (!path.empty())
            {
                next = path.front();
            }
        }
        out.push_back(current);
        path = std::move(out);
        again = dropped && path.size() >= 2;
    }
    return path;
}
