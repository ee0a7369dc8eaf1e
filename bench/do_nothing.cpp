// SPDX-License-Identifier: GPL-3.0-or-later
// The floor of starting a process: a static program that ends at once. The
// filter benchmark sets the filter's start-up against it.
int main() { return 0; }
