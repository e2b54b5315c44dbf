% make_velmora_infer.m builds VelmoraInfer from inside Octave, without
% CMake, and the file it builds gives the CMake build's bits and exports
% only mexFunction.
testFolder = fileparts(mfilename('fullpath'));
addpath(fullfile(testFolder, '..', '..', 'src', 'infer_gateway'));
folder = tempname();
mkdir(folder);
confirm_recursive_rmdir(false);
cleanup = onCleanup(@() rmdir(folder, 's'));
make_velmora_infer(folder);

PHI = {[0.5 0.2; 0.3 0.2; 0.2 0.6]};
call = {PHI, {[1 0], [1 1]}, 0.1, [1 1], [1 2 3 3 1], [1 1 2 2 2], [0 2], struct('particles', 4)};
addpath(getenv('VELMORA_MEX_DIR'));
expected = cell(1, 4);
[expected{:}] = VelmoraInfer(call{:});
rmpath(getenv('VELMORA_MEX_DIR'));
clear -f VelmoraInfer
addpath(folder);
assert(strcmp(which('VelmoraInfer'), fullfile(folder, 'VelmoraInfer.mex')), ...
       'VelmoraInfer resolves to %s', which('VelmoraInfer'));
results = cell(1, 4);
[results{:}] = VelmoraInfer(call{:});
assert(isequal(results, expected), 'the make_velmora_infer build gave other bits');

[status, symbols] = system(sprintf('nm -D --defined-only "%s"', ...
                                   fullfile(folder, 'VelmoraInfer.mex')));
assert(status == 0, 'nm failed: %s', symbols);
names = regexp(strtrim(symbols), '\S+$', 'match', 'lineanchors');
assert(isequal(sort(names), {'MEX', 'mexFunction@@MEX'}), ...
       'make_velmora_infer build exports:\n%s', symbols);
