// The drives' faults in [faults]: a diskette drive without its track 0
// sensor, and the sectors and tracks of each drive's medium that fail, each
// checked against the drive's geometry.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "machine/profile/drive_geometry.h"
#include "machine/profile/profile.h"
#include "machine/profile/profile_readers.h"
#include "machine/profile/profile_section.h"

namespace machine::profile_reader {

namespace {

// One defective sector ([[faults.hdc.sector]] and the like): where it is
// and exactly one of what it does.
SectorDefect ReadSectorDefect(Section& s, const std::optional<DiskGeometry>& geometry) {
  // -1 lies outside every range read below, so a variable that still holds it means the key was
  // absent from the table.
  constexpr int64_t kNotGiven = -1;
  int64_t cylinder = kNotGiven, head = kNotGiven, sector = kNotGiven;
  int64_t failing_reads = kNotGiven, flipped_bits = kNotGiven;
  bool unreadable = false, unwritable = false;
  // These limits hold for every drive and are the only ones applied when the geometry is unknown.
  // They also keep the later casts lossless: 1023 fits in 16 bits, 15 and 63 in 8.
  s.Integer("cylinder", cylinder, 0, 1023)
      .Integer("head", head, 0, 15)
      .Integer("sector", sector, 1, 63)
      .Integer("failing_reads", failing_reads, 1, 1'000'000)
      .Flag("unreadable", unreadable)
      .Flag("unwritable", unwritable)
      .Integer("flipped_bits", flipped_bits, 0x01, 0xFF, Radix::kHex);
  // Has to come before the casts below, where a cylinder still at -1 would turn into 65535.
  for (auto [key, value] : {std::pair{"cylinder", cylinder}, {"head", head}, {"sector", sector}}) {
    if (value == kNotGiven) s.Fail(key, "missing (every defective sector needs it)");
  }
  // Each term counts as 0 or 1. With failing_reads = 3 and unreadable = true the sum is 2, with no
  // kind given it is 0, and both are refused. A flag written as false counts the same as one left
  // out.
  int kinds =
      (failing_reads != kNotGiven) + unreadable + unwritable + (flipped_bits != kNotGiven);
  if (kinds != 1) {
    s.Fail("sector",
           "needs exactly one of failing_reads, unreadable = true, unwritable = true or "
           "flipped_bits");
  }
  // Without a geometry there is nothing to compare against, so the position is accepted as read.
  if (geometry && !geometry->Holds(static_cast<uint16_t>(cylinder), static_cast<uint8_t>(head),
                                   static_cast<uint8_t>(sector))) {
    s.Fail("sector", fmt::format("cylinder {}, head {}, sector {} is not on this drive ({} "
                                 "cylinders, {} heads, {} sectors)",
                                 cylinder, head, sector, geometry->cylinders, geometry->heads,
                                 geometry->sectors));
  }
  SectorDefect d;
  d.cylinder = static_cast<uint16_t>(cylinder);
  d.head = static_cast<uint8_t>(head);
  d.sector = static_cast<uint8_t>(sector);
  // Exactly one kind is set by now, so the order of these branches does not matter and the last
  // one can only be flipped_bits.
  if (unreadable) {
    d.kind = SectorDefect::Kind::kUnreadable;
  } else if (unwritable) {
    d.kind = SectorDefect::Kind::kUnwritable;
  } else if (failing_reads != kNotGiven) {
    d.kind = SectorDefect::Kind::kWeak;
    d.failing_reads = static_cast<uint32_t>(failing_reads);
  } else {
    d.kind = SectorDefect::Kind::kFlippedBits;
    // The accepted range starts at 01h, so this value always has at least one bit set.
    d.flipped_bits = static_cast<uint8_t>(flipped_bits);
  }
  return d;
}

// One track whose format fails ([[faults.hdc.track]]): where it is and
// whether it fails always or only its first formats.
TrackDefect ReadTrackDefect(Section& s, const std::optional<DiskGeometry>& geometry) {
  constexpr int64_t kNotGiven = -1;
  int64_t cylinder = kNotGiven, head = kNotGiven, failing_formats = kNotGiven;
  bool unformattable = false;
  s.Integer("cylinder", cylinder, 0, 1023)
      .Integer("head", head, 0, 15)
      .Integer("failing_formats", failing_formats, 1, 1'000'000)
      .Flag("unformattable", unformattable);
  for (auto [key, value] : {std::pair{"cylinder", cylinder}, {"head", head}}) {
    if (value == kNotGiven) s.Fail(key, "missing (every defective track needs it)");
  }
  // The sum is formed before the comparison with 1: neither key gives 0, both give 2, and either
  // result is refused.
  if ((failing_formats != kNotGiven) + unformattable != 1) {
    s.Fail("track", "needs exactly one of failing_formats or unformattable = true");
  }
  // A track entry has no sector, so sector 1, the lowest number a sector entry may use, fills the
  // third argument and leaves cylinder and head to decide.
  if (geometry && !geometry->Holds(static_cast<uint16_t>(cylinder), static_cast<uint8_t>(head),
                                   1)) {
    s.Fail("track", fmt::format("cylinder {}, head {} is not on this drive ({} cylinders, {} "
                                "heads)",
                                cylinder, head, geometry->cylinders, geometry->heads));
  }
  TrackDefect t;
  t.cylinder = static_cast<uint16_t>(cylinder);
  t.head = static_cast<uint8_t>(head);
  if (unformattable) {
    t.kind = TrackDefect::Kind::kUnformattable;
  } else {
    t.kind = TrackDefect::Kind::kWeak;
    t.failing_formats = static_cast<uint32_t>(failing_formats);
  }
  return t;
}

// [faults.fda] and the others: the drive's own faults and its bad sectors.
void ReadDriveFaults(Section& s, DriveFaults& faults, bool diskette,
                     const std::optional<DiskGeometry>& geometry) {
  s.Flag("no_track0", faults.no_track0);
  // Only a true value is refused on a hard disk; no_track0 = false passes.
  if (faults.no_track0 && !diskette) {
    s.Fail("no_track0", "only diskette drives have a track 0 sensor");
  }
  constexpr size_t kMaxDefects = 1000;
  // The first callback receives the number of entries and sizes the list, replacing whatever it
  // held; the second fills entry i in place. The search for duplicates relies on entries 0 to i-1
  // being filled already.
  s.Tables(
      "sector", kMaxDefects, [&](size_t n) { faults.sectors.assign(n, {}); },
      [&](Section& t, size_t i) {
        faults.sectors[i] = ReadSectorDefect(t, geometry);
        // The kind is known only once the entry has been read, so this check cannot come earlier.
        if (diskette && faults.sectors[i].kind == SectorDefect::Kind::kUnwritable) {
          t.Fail("unwritable", "is a fault of a hard disk's write circuit; diskettes have none");
        }
        // Looks at earlier entries only, so the later of two equal positions is the one reported,
        // even if their kinds differ. At the limit of 1000 entries this makes at most 499,500
        // comparisons.
        for (size_t j = 0; j < i; ++j) {
          const SectorDefect& a = faults.sectors[i];
          const SectorDefect& b = faults.sectors[j];
          if (a.cylinder == b.cylinder && a.head == b.head && a.sector == b.sector) {
            t.Fail("sector", fmt::format("is the same sector as entry {}", j));
          }
        }
      });
  if (diskette) {
    // A diskette is formatted by the controller, track by track, with its
    // own IDs; its defects are sectors.
    s.Tables(
        "track", kMaxDefects, [&](size_t) {},
        [&](Section& t, size_t) { t.Fail("track", "only hard disks have defective tracks"); });
    // Leaves before the hard disk reader below, so the track key is handled once and a diskette
    // drive's track list stays untouched.
    return;
  }
  s.Tables(
      "track", kMaxDefects, [&](size_t n) { faults.tracks.assign(n, {}); },
      [&](Section& t, size_t i) {
        faults.tracks[i] = ReadTrackDefect(t, geometry);
        // Cylinder and head alone identify a track, so an unformattable entry and a
        // failing_formats entry for the same track are also refused.
        for (size_t j = 0; j < i; ++j) {
          const TrackDefect& a = faults.tracks[i];
          const TrackDefect& b = faults.tracks[j];
          if (a.cylinder == b.cylinder && a.head == b.head) {
            t.Fail("track", fmt::format("is the same track as entry {}", j));
          }
        }
      });
}

// A diskette type can have several geometries, and defects are checked against the first one
// listed. A type with none gives nullopt, which turns the position checks off.
std::optional<DiskGeometry> FirstGeometry(DisketteType type) {
  std::vector<DiskGeometry> g = DisketteGeometries(type);
  if (g.empty()) return std::nullopt;
  return g[0];
}

}  // namespace

// The geometries come from the profile's drive types and vendor disk type list, so those must
// already be in `p` when this runs; otherwise defects are checked against the defaults.
void ReadDiskFaults(Section& s, Profile& p) {
  s.Table("fda", [&](Section& t) {
     ReadDriveFaults(t, p.fda_faults, true, FirstGeometry(p.diskette_a));
   })
      .Table("fdb", [&](Section& t) {
        ReadDriveFaults(t, p.fdb_faults, true, FirstGeometry(p.diskette_b));
      })
      .Table("hdc", [&](Section& t) {
        // The vendor list goes along with the type number, so the geometry lookup has the
        // profile's own disk types at hand.
        ReadDriveFaults(t, p.hdc_faults, false,
                        HardDiskGeometry(p.hard_disk_c, p.vendor_disk_types));
      })
      .Table("hdd", [&](Section& t) {
        ReadDriveFaults(t, p.hdd_faults, false,
                        HardDiskGeometry(p.hard_disk_d, p.vendor_disk_types));
      });
}

}  // namespace machine::profile_reader
