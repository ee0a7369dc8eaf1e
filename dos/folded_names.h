// SPDX-License-Identifier: GPL-3.0-or-later
// The names of recently searched host directories, by their a-to-z folded
// form, for the lookup of a name that does not exist as written.
//
// Without it, every such lookup (a file about to be created, a rename
// target) reads the whole directory, and a pass that creates or renames one
// file after another in a directory of thousands costs time that grows with
// the square of their number. A directory's listing is read again when its
// modification or change time, device or inode differ from when it was read;
// the layer's own calls that add or remove an entry report it, so their
// changes keep the listing current without a new read, and the stamp seen
// next in that directory is taken as the one their change made. A change by
// another program within the same tick of the file system's clock as the
// last one seen, or between a change of this process and its next lookup in
// that directory, can go unnoticed: a lookup may then miss a name that
// differs from the one asked for in letter case only, or give such a name
// that has just gone, never one written exactly. The BBS waits while the
// programs run, so nobody else writes there meanwhile. The listing keeps,
// with each folded name, the first name in name order that folds to it, so
// that a lookup that finds a variant, such as a configuration file named
// after the program in other letter case, reads nothing more.
#ifndef DOS_FOLDED_NAMES_H_
#define DOS_FOLDED_NAMES_H_

#include <string>

namespace dos {

// The first name in name order in host directory `dir` that equals `name`
// with a to z folded, as the kept listing has it; empty when there is none
// or the directory cannot be read. With `is_directory`, also tells whether
// `dir` is an existing directory, found by the same look at it.
std::string FindFolded(const std::string& dir, const std::string& name,
                       bool* is_directory = nullptr);

// The layer's own calls report here the host path of an entry they have just
// added (created, made, renamed to) or removed (erased, renamed from).
void NoteEntryAdded(const std::string& host_path);
void NoteEntryRemoved(const std::string& host_path);
// Both at once for a rename, with one look at a directory they share.
void NoteEntryRenamed(const std::string& from, const std::string& to);

// Forgets every kept listing, as a program starts without any: for a caller
// that changed directories behind the layer's back and then runs a program
// again in the same process (a fuzz target between two inputs).
void ForgetListings();

}  // namespace dos

#endif  // DOS_FOLDED_NAMES_H_
