% make_velmora.m builds the MEX function from inside Octave, without CMake,
% and the file it builds gives the CMake build's bits and text and exports
% only mexFunction.
testFolder = fileparts(mfilename('fullpath'));
addpath(fullfile(testFolder, '..', '..', 'src', 'gateway'));
folder = tempname();
mkdir(folder);
confirm_recursive_rmdir(false);
cleanup = onCleanup(@() rmdir(folder, 's'));
make_velmora(folder);

c = velmora_case();
use_velmora('joint');
[expected, expectedText] = call_velmora(c);

rmpath(getenv('VELMORA_MEX_DIR'));
clear -f Velmora
addpath(folder);
assert(strcmp(which('Velmora'), fullfile(folder, 'Velmora.mex')), ...
       'Velmora resolves to %s', which('Velmora'));
[results, text] = call_velmora(c);
assert_same_bits(results_hex(results), results_hex(expected), 'make_velmora build');
assert(strcmp(text, expectedText), 'make_velmora build: the printed text differs');

[status, symbols] = system(sprintf('nm -D --defined-only "%s"', fullfile(folder, 'Velmora.mex')));
assert(status == 0, 'nm failed: %s', symbols);
names = regexp(strtrim(symbols), '\S+$', 'match', 'lineanchors');
assert(isequal(sort(names), {'MEX', 'mexFunction@@MEX'}), ...
       'make_velmora build exports:\n%s', symbols);

% The MEX file holds the gateway and the core only: the standalone host of
% the tool and the tests is not compiled into it.
[status, symbols] = system(sprintf('nm -C "%s"', fullfile(folder, 'Velmora.mex')));
assert(status == 0, 'nm failed: %s', symbols);
assert(isempty(strfind(symbols, 'StandaloneHost')), ...
       'make_velmora build holds the standalone host');
